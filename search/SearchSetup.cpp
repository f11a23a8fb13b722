#include "SearchSetup.h"

#include "ClassifierIndex.h"
#include "Lexicon.h"
#include "SearchEngine.h"
#include "TermsIndex.h"
#include "TextHelpers.h"

#include <QDir>
#include <QFileInfo>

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
    if (!QFileInfo::exists(termsPath))
        out.warnings << QStringLiteral("%1: the terms index is missing: abbreviations and terms not worded as "
                                       "the classification's titles are not found").arg(QDir::toNativeSeparators(termsPath));
    out.warnings << terms.warnings();
    const QString hunspell = Lexicon::defaultHunspellDir();
    auto lexicon = std::make_shared<Lexicon>(Lexicon::load(hunspell + QStringLiteral("/ru_RU.dic"), hunspell + QStringLiteral("/ru_RU.aff"),
                                                           medicalWordsPath(executableDir)));
    out.warnings << lexicon->warnings();
    out.engine = std::make_shared<const SearchEngine>(std::move(index), std::move(terms), std::move(lexicon));
    return out;
}

} // namespace SearchSetup
