#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class ClassifierIndex;
class SearchEngine;

// The search made ready over a loaded classification, the same way for the window's loading
// thread and for mkb10-search: the terms index beside the executable, the lexicon (the system's
// Hunspell dictionary and our medical word list beside the executable), and the engine over them.
namespace SearchSetup {

struct Prepared
{
    std::shared_ptr<const SearchEngine> engine;
    // What the user should hear of: a missing or malformed terms index, a missing dictionary.
    QStringList warnings;
    // The same for the window's status line, in Russian: what the search lacks; empty when nothing.
    QString shortfall;
};

Prepared prepare(std::shared_ptr<const ClassifierIndex> index, const QString& executableDir);

// <executableDir>/data/lexicon-medical.txt
QString medicalWordsPath(const QString& executableDir);

} // namespace SearchSetup
