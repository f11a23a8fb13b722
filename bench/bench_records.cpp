// The search against diagnoses as doctors wrote them in real records: an annotated corpus in brat
// form (a folder of <n>.txt and <n>.ann; each "T" line of an .ann a mention with its span, each
// "N" line the code its annotators gave it). Every mention is searched as the window searches it
// (the statement, then the engine, over the published classification), and the first lines are
// compared with the codes given.
//
// Usage: bench_records <folder> [--misses N]
//   Prints how often the first line is the code given (exact); consistent with it (the code, a
//   code under a given category, a code inside a given block); consistent in the first 3; the code
//   given among the first 10; nothing found; the misses by kind; how many answers say their first
//   line is sure, and how many of those are right. --misses prints up to N texts that found nothing or
//   missed, for looking at on this machine (the corpus stays outside the project).
//
// Not run by CI: the corpus is not part of the project.
#include "BenchData.h"
#include "ClassifierSearch.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "SearchEngine.h"
#include "SearchService.h"
#include "SearchText.h"
#include "SearchWording.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <cstdio>

namespace {

struct Mention
{
    QString text;
    QString code;
};

// The mentions of one .ann file that have a code.
QList<Mention> mentionsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QString> texts;
    QList<std::pair<QString, QString>> codes; // (mention id, code)
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 3)
            continue;
        if (fields[0].startsWith(u'T'))
            texts.insert(fields[0], fields[2].trimmed());
        else if (fields[0].startsWith(u'N'))
            codes.append({fields[1].section(u' ', 1, 1), fields[2].trimmed().toUpper()});
    }
    QList<Mention> out;
    for (const auto& [id, code] : codes)
        if (texts.contains(id) && !code.isEmpty())
            out.append({texts.value(id), code});
    return out;
}

// Whether a listed code agrees with the code given: the same, under a given category or
// subcategory, or inside a given block.
bool consistent(const QString& listed, const QString& given)
{
    if (listed == given)
        return true;
    const qsizetype dash = given.indexOf(u'-');
    if (dash > 0)
        return listed.left(3) >= given.left(dash) && listed.left(3) <= given.mid(dash + 1).left(3);
    return listed.startsWith(given) && !listed.contains(u'-');
}

double percent(int part, int whole)
{
    return whole > 0 ? 100.0 * part / whole : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_records <folder of .txt/.ann files> [--misses N]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int missesShown = argc > 3 && qstrcmp(argv[2], "--misses") == 0 ? QString::fromLocal8Bit(argv[3]).toInt() : 0;
    ConnectionSettings::ensureLockDirectory();
    OfficialLayout layout;
    if (!layout.isValid()) {
        std::fprintf(stderr, "published classification not found (MKB10_OFFICIAL_CSV)\n");
        return 1;
    }
    Database db(ConnectionSettings::classifierParams());
    const std::shared_ptr<const SearchEngine> engine = officialEngine(db, layout);

    QStringList files = QDir(folder).entryList({QStringLiteral("*.ann")}, QDir::Files, QDir::Name);
    int mentions = 0, exact = 0, sure = 0, sureRight = 0, consistentFirst = 0, consistentIn3 = 0, in10 = 0, nothing = 0;
    int blockFirst = 0, otherCategory = 0, sameCategory = 0, shown = 0;
    QMap<QString, int> unsureWhy; // the reasons given, by their first words
    for (const QString& name : files) {
        for (const Mention& m : mentionsOf(QDir(folder).filePath(name))) {
            ++mentions;
            const SearchQuery query = engine->analyse(m.text);
            const std::vector<qint64> literal = SearchText::isSpecificEnough(query.cleaned)
                                                    ? SearchService::idsOf(ClassifierSearch::run(db, query.cleaned))
                                                    : std::vector<qint64>();
            const SearchOutcome outcome = engine->search(query, literal);
            if (outcome.hits.empty()) {
                ++nothing;
                if (shown < missesShown) {
                    ++shown;
                    std::printf("nothing: %s -> %s\n", qPrintable(m.text), qPrintable(m.code));
                }
                continue;
            }
            QStringList codes;
            for (std::size_t i = 0; i < outcome.hits.size() && i < 10; ++i)
                codes << engine->shownText(outcome.hits[i].row).section(u' ', 0, 0);
            const bool right = consistent(codes.front(), m.code);
            sure += outcome.sure() ? 1 : 0;
            sureRight += outcome.sure() && right ? 1 : 0;
            unsureWhy[SearchWording::doubt(outcome).section(u':', 0, 0)] += 1;
            exact += codes.front() == m.code ? 1 : 0;
            consistentFirst += right ? 1 : 0;
            consistentIn3 += std::any_of(codes.begin(), codes.begin() + std::min<qsizetype>(3, codes.size()),
                                         [&m](const QString& c) { return consistent(c, m.code); })
                                 ? 1
                                 : 0;
            in10 += codes.contains(m.code) ? 1 : 0;
            if (!right) {
                if (codes.front().contains(u'-'))
                    ++blockFirst;
                else if (codes.front().left(3) == m.code.left(3))
                    ++sameCategory;
                else
                    ++otherCategory;
                if (shown < missesShown) {
                    ++shown;
                    std::printf("miss%s: %s -> %s (first: %s)\n", outcome.sure() ? " (sure)" : "", qPrintable(m.text),
                                qPrintable(m.code), qPrintable(engine->shownText(outcome.hits.front().row)));
                }
            }
        }
    }
    std::printf("files: %lld, mentions with a code: %d\n", static_cast<long long>(files.size()), mentions);
    std::printf("first line the code given: %d (%.1f%%)\n", exact, percent(exact, mentions));
    std::printf("first line consistent with it: %d (%.1f%%)\n", consistentFirst, percent(consistentFirst, mentions));
    std::printf("consistent in the first 3: %d (%.1f%%)\n", consistentIn3, percent(consistentIn3, mentions));
    std::printf("the code given in the first 10: %d (%.1f%%)\n", in10, percent(in10, mentions));
    std::printf("nothing found: %d (%.1f%%)\n", nothing, percent(nothing, mentions));
    std::printf("misses of the first line: a block %d, the right category but another subdivision %d, another "
                "category %d\n",
                blockFirst, sameCategory, otherCategory);
    std::printf("answers marked sure: %d (%.1f%% of those with a first line); of them consistent: %d (%.1f%%)\n", sure,
                percent(sure, mentions - nothing), sureRight, percent(sureRight, sure));
    for (auto it = unsureWhy.cbegin(); it != unsureWhy.cend(); ++it)
        if (!it.key().isEmpty())
            std::printf("  unsure, %s: %d\n", qPrintable(it.key()), it.value());
    return 0;
}
