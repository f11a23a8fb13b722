#include "ClassifierLoader.h"

#include "ClassifierConnection.h"
#include "ClassifierIndex.h"
#include "ClientThreads.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "Edition.h"
#include "FetchedRow.h"
#include "Schema.h"
#include "SearchEngine.h"
#include "SearchSetup.h"

#include <QElapsedTimer>
#include <QSet>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Errors about the tree's columns name the tree as error reports always have.
constexpr QLatin1StringView treeName("JvDBTreeView1");

[[noreturn]] void missingColumn(const char* field, const char* property)
{
    throw BindingError(QStringLiteral("%1: %2 must be filled (column %3 not found)")
                           .arg(treeName, QLatin1String(property), QLatin1String(field))
                           .toStdString());
}

[[noreturn]] void binaryText()
{
    throw BindingError(
        QStringLiteral("%1: ItemField must be of string, date or integer type").arg(treeName).toStdString());
}

struct RequiredColumn
{
    const char* field;
    const char* property;
};
constexpr RequiredColumn requiredColumns[] = {
    {Schema::recordId, "MasterField"}, {Schema::parentId, "DetailField"}, {Schema::text, "ItemField"}};

// The table's column names, upper case; empty when the engine knows no such table (the query
// then fails with the engine's own message).
QSet<QString> tableColumns(Database& database)
{
    QSet<QString> names;
    database.forEachRow(QStringLiteral("select RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ?"),
                        {QString::fromLatin1(Schema::table)},
                        [&names](const FetchedRow& row) { names.insert(row.text(0).trimmed().toUpper()); });
    return names;
}

// The columns after the three the tree needs that the table has, in the order selected.
struct OptionalColumns
{
    bool withdrawn = false;
    bool mark = false;
    bool changeDate = false;
};

QString treeSql(const QSet<QString>& columns, const OptionalColumns& optional)
{
    QString sql =
        QStringLiteral("select %1, %2, %3")
            .arg(QLatin1String(Schema::recordId), QLatin1String(Schema::parentId), QLatin1String(Schema::text));
    // Absent ones are selected as NULL, so that every row has the same columns.
    const auto add = [&sql](bool present, const char* column) {
        sql += present ? QStringLiteral(", %1").arg(QLatin1String(column)) : QStringLiteral(", NULL");
    };
    add(optional.withdrawn, Schema::withdrawn);
    add(optional.mark, Schema::mark);
    add(optional.changeDate, Schema::changeDate);
    const bool sorted = columns.contains(QLatin1String(Schema::sortOrder));
    // Rows written without an order (by hand, or by a tool that knows nothing of it) fall back to
    // the text, as in a database without the column.
    const QString order =
        sorted ? QStringLiteral("%1, %2").arg(QLatin1String(Schema::sortOrder), QLatin1String(Schema::text))
               : QLatin1String(Schema::text);
    return sql + QStringLiteral(" from %1 order by %2").arg(QLatin1String(Schema::table), order);
}

} // namespace

namespace ClassifierLoader {

std::shared_ptr<const ClassifierRows> load(Database& database)
{
    const QSet<QString> columns = tableColumns(database);
    if (!columns.isEmpty())
        for (const RequiredColumn& required : requiredColumns)
            if (!columns.contains(QLatin1String(required.field)))
                missingColumn(required.field, required.property);
    const OptionalColumns optional{columns.contains(QLatin1String(Schema::withdrawn)),
                                   columns.contains(QLatin1String(Schema::mark)),
                                   columns.contains(QLatin1String(Schema::changeDate))};

    auto rows = std::make_shared<ClassifierRows>();
    // Reserving ahead spares the copies of growing; a cheap count is worth it for large tables.
    std::size_t expected = 0;
    database.forEachRow(QStringLiteral("select count(*) from %1").arg(QLatin1String(Schema::table)), {},
                        [&expected](const FetchedRow& row) { expected = std::size_t(row.integer(0)); });
    rows->reserve(expected);
    if (optional.withdrawn)
        rows->withdrawn.reserve(expected);
    if (optional.mark)
        rows->marks.reserve(expected);
    if (optional.changeDate)
        rows->changed.reserve(expected);
    database.forEachRow(treeSql(columns, optional), {}, [&rows, optional](const FetchedRow& row) {
        if (rows->ids.empty() && row.kind(2) == ColumnKind::Binary)
            binaryText();
        rows->ids.push_back(row.integer(0));
        rows->parentIds.push_back(row.isNull(1) ? ClassifierRows::noParent : row.integer(1));
        rows->texts.push_back(row.text(2));
        if (optional.withdrawn)
            rows->withdrawn.push_back(row.integer(3) != 0);
        if (optional.mark)
            rows->marks.push_back(quint8(DualCoding::markOf(row.integer(4))));
        if (optional.changeDate)
            rows->changed.push_back(row.date(5));
    });
    return rows;
}

} // namespace ClassifierLoader

namespace {

// How long closing waits for a loading thread before it leaves it behind: long enough for a load
// that is nearly done to let go of its database itself, short enough for the program to end well
// within two seconds of a termination signal.
constexpr std::chrono::milliseconds waitAtClose(500);

} // namespace

// What the job and its thread share. The thread keeps it for as long as it runs; owner is
// cleared, under the mutex, by a job that stops waiting for it.
struct ClassifierLoadJob::Work
{
    QStringList arguments;
    QString executableDir;
    Result result;
    std::mutex mutex;
    std::condition_variable settled;
    bool done = false;
    ClassifierLoadJob* owner = nullptr;
};

ClassifierLoadJob::ClassifierLoadJob(QStringList arguments, QString executableDir, QObject* parent)
    : QObject(parent), m_work(std::make_shared<Work>())
{
    m_work->arguments = std::move(arguments);
    m_work->executableDir = std::move(executableDir);
    m_work->owner = this;
}

ClassifierLoadJob::~ClassifierLoadJob()
{
    std::unique_lock lock(m_work->mutex);
    if (m_started)
        m_work->settled.wait_for(lock, waitAtClose, [this] { return m_work->done; });
    m_work->owner = nullptr;
}

void ClassifierLoadJob::start()
{
    if (std::exchange(m_started, true))
        return;
    std::thread([work = m_work]() mutable {
        const ClientThreads::Scope inClient;
        run(*work);
        {
            std::lock_guard lock(work->mutex);
            work->done = true;
            work->settled.notify_one();
            // Queued to the job's thread; dropped with the job should it go first.
            if (work->owner)
                QMetaObject::invokeMethod(work->owner, &ClassifierLoadJob::finished, Qt::QueuedConnection);
        }
        // A job that has gone left the database to this thread: it detaches while still counted.
        work.reset();
    }).detach();
}

ClassifierLoadJob::Result ClassifierLoadJob::takeResult()
{
    std::lock_guard lock(m_work->mutex);
    return std::move(m_work->result);
}

void ClassifierLoadJob::run(Work& work)
{
    Result& result = work.result;
    QElapsedTimer timer;
    timer.start();
    // The clean-up of what killed programs left in the engine's lock folder, off the interface
    // thread (the program chose the folder before any thread ran).
    ConnectionSettings::ensureLockDirectory();
    auto database = std::make_unique<Database>(ConnectionSettings::classifierParams());
    try {
        result.databaseName = ClassifierConnection::connect(*database, work.arguments, work.executableDir,
                                                            &result.connectionNotes, &result.fallback);
        result.attachMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        result.rows = ClassifierLoader::load(*database);
        result.edition = Edition::read(*database);
        result.fetchMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        result.index = std::make_shared<const ClassifierIndex>(result.rows);
        SearchSetup::Prepared search = SearchSetup::prepare(result.index, work.executableDir);
        result.engine = std::move(search.engine);
        result.searchWarnings = std::move(search.warnings);
        result.searchShortfall = std::move(search.shortfall);
        result.engineMs = timer.nsecsElapsed() / 1e6;
    } catch (...) {
        result.rows.reset();
        result.index.reset();
        result.engine.reset();
        result.error = std::current_exception();
    }
    result.database = std::move(database);
}
