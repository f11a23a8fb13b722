/*
 * Helpers shared by the benchmarks: they find the published classification CSV, import it into a
 * temporary directory laid out like an installed program, build a search engine over that
 * database, read the process's resident memory and supply a fixed list of search fragments. An
 * OfficialLayout is checked with isValid before its database is used, and officialEngine points
 * the Database it is given at the layout's file before loading.
 */
#include "BenchData.h"

#include "ClassifierIndex.h"
#include "ClassifierLoader.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "Importer.h"
#include "SearchEngine.h"
#include "SearchSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

QString officialCsvPath()
{
    // The environment variable overrides the build-time default, and a path to a missing file
    // gives an empty string, which OfficialLayout takes as no data.
    const QString path = qEnvironmentVariable("MKB10_OFFICIAL_CSV", QString::fromUtf8(MKB10_OFFICIAL_CSV_DEFAULT));
    return QFileInfo::exists(path) ? path : QString();
}

std::shared_ptr<const SearchEngine> officialEngine(Database& db, const OfficialLayout& layout)
{
    db.setDatabaseName(layout.database());
    // Every row the loader reads from db goes into one shared index, on which the engine is
    // prepared with the build's data.
    const auto index = std::make_shared<const ClassifierIndex>(ClassifierLoader::load(db));
    return SearchSetup::prepare(index, QStringLiteral(MKB10_BUILD_DIR)).engine;
}

OfficialLayout::OfficialLayout()
{
    // Without the CSV or a usable temporary directory, m_dir stays empty and isValid is false.
    if (officialCsvPath().isEmpty() || !m_temporary.isValid())
        return;
    ConnectionSettings::ensureLockDirectory();
    QDir(m_temporary.path()).mkpath(QStringLiteral("DB"));
    // The database file goes into DB inside the temporary directory, which is removed when the
    // layout is destroyed.
    importClassification(officialCsvPath(), m_temporary.path() + QStringLiteral("/DB/MKB10.GDB"));
    // The program's terms index beside the database, as the package lays them out.
    QDir(m_temporary.path()).mkpath(QStringLiteral("data"));
    QFile::copy(QStringLiteral(MKB10_BUILD_DIR "/data/terms.tsv"),
                m_temporary.path() + QStringLiteral("/data/terms.tsv"));
    // m_dir is set only after the import and the copy have run.
    m_dir = m_temporary.path();
}

std::size_t residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm counts resident pages; 2500 pages of 4096 bytes give 10240000
    // bytes. A missing field gives 0.
    return fields.size() > 1 ? std::size_t(fields[1].toULongLong()) * std::size_t(::sysconf(_SC_PAGESIZE)) : 0;
}

const QStringList& searchFragments()
{
    // Built once on first use, so each benchmark argument index names the same fragment on every
    // run.
    static const QStringList fragments = {
        "холера",   "ТУБЕРКУЛ", "грипп",         "диабет",     "инсулин",      "пневмони",  "перелом",      "ожог",
        "беременн", "роды",     "новообразован", "злокачеств", "доброкачеств", "J45",       "A00",          "C88",
        "I10",      "Z00",      "S72",           "T81",        "астма",        "бронхит",   "гастрит",      "язва",
        "гепатит",  "цирроз",   "нефрит",        "цистит",     "артрит",       "артроз",    "остеохондроз", "мигрень",
        "эпилепси", "инсульт",  "инфаркт",       "стенокард",  "аритми",       "гипертенз", "анеми",        "лейкоз",
        "меланом",  "дерматит", "экзем",         "псориаз",    "конъюнктивит", "катаракт",  "глауком",      "отит",
        "ёлочн",    "неуточн"};
    return fragments;
}
