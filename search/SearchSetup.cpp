/*
 * Builds the search over a loaded classification. The terms index and the lexicon are loaded from
 * their default places, and their own warnings are gathered along with warnings for a terms index
 * that is missing or unreadable. A Russian shortfall line is set when the index is lacking. The
 * classification, terms and lexicon are then moved into one shared engine.
 */
#include "SearchSetup.h"

#include "ClassifierIndex.h"
#include "Lexicon.h"
#include "SearchEngine.h"
#include "TermsIndex.h"
#include "TextHelpers.h"

#include <QDir>
#include <QFile>

namespace SearchSetup {

QString medicalWordsPath(const QString& executableDir)
{
    return pathBeside(executableDir, QStringLiteral("data/lexicon-medical.txt"));
}

Prepared prepare(std::shared_ptr<const ClassifierIndex> index, const QString& executableDir)
{
    Prepared out;
    const QString termsPath = TermsIndex::defaultPath(executableDir);
    TermsIndex terms = TermsIndex::load(termsPath);
    const QString without =
        QStringLiteral("abbreviations and terms not worded as the classification's titles are not found");
    // The file is opened only to learn whether it can be read; its open state is asked again below
    // for the shortfall.
    QFile termsFile(termsPath);
    if (!termsFile.exists())
        out.warnings
            << QStringLiteral("%1: the terms index is missing: %2").arg(QDir::toNativeSeparators(termsPath), without);
    else if (!termsFile.open(QIODevice::ReadOnly))
        out.warnings << QStringLiteral("%1: the terms index cannot be read (%2): %3")
                            .arg(QDir::toNativeSeparators(termsPath), termsFile.errorString(), without);
    out.warnings << terms.warnings();
    const QString hunspell = Lexicon::defaultHunspellDir();
    auto lexicon = std::make_shared<Lexicon>(Lexicon::load(hunspell + QStringLiteral("/ru_RU.dic"),
                                                           hunspell + QStringLiteral("/ru_RU.aff"),
                                                           medicalWordsPath(executableDir)));
    // Missing, unreadable, or loaded without a single term: in each case the engine is still
    // built, over whatever terms did load.
    const bool termsLacking = !termsFile.exists() || !termsFile.isOpen() || terms.isEmpty();
    if (termsLacking)
        out.shortfall =
            QStringLiteral("Указатель терминов не загружен (%1): сокращения и формулировки врачей не находятся.")
                .arg(QDir::toNativeSeparators(termsPath));
    out.warnings << lexicon->warnings();
    out.engine = std::make_shared<const SearchEngine>(std::move(index), std::move(terms), std::move(lexicon));
    return out;
}

} // namespace SearchSetup
