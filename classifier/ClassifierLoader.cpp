#include "ClassifierLoader.h"

#include "ClassifierConnection.h"
#include "ClassifierIndex.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "FetchedRow.h"
#include "Schema.h"
#include "SearchEngine.h"
#include "SearchSetup.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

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
    throw BindingError(QStringLiteral("%1: ItemField must be of string, date or integer type").arg(treeName).toStdString());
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

QString treeSql(const QSet<QString>& columns, bool withWithdrawn)
{
    QString sql = QStringLiteral("select %1, %2, %3").arg(QLatin1String(Schema::recordId), QLatin1String(Schema::parentId),
                                                          QLatin1String(Schema::text));
    if (withWithdrawn)
        sql += QStringLiteral(", %1").arg(QLatin1String(Schema::withdrawn));
    const bool sorted = columns.contains(QLatin1String(Schema::sortOrder));
    // Rows written without an order (by hand, or by a tool that knows nothing of it) fall back to
    // the text, as in a database without the column.
    const QString order = sorted ? QStringLiteral("%1, %2").arg(QLatin1String(Schema::sortOrder), QLatin1String(Schema::text))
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
    const bool withWithdrawn = columns.contains(QLatin1String(Schema::withdrawn));

    auto rows = std::make_shared<ClassifierRows>();
    // Reserving ahead spares the copies of growing; a cheap count is worth it for large tables.
    std::size_t expected = 0;
    database.forEachRow(QStringLiteral("select count(*) from %1").arg(QLatin1String(Schema::table)), {},
                        [&expected](const FetchedRow& row) { expected = std::size_t(row.integer(0)); });
    rows->reserve(expected);
    if (withWithdrawn)
        rows->withdrawn.reserve(expected);
    database.forEachRow(treeSql(columns, withWithdrawn), {}, [&rows, withWithdrawn](const FetchedRow& row) {
        if (rows->ids.empty() && row.kind(2) == ColumnKind::Binary)
            binaryText();
        rows->ids.push_back(row.integer(0));
        rows->parentIds.push_back(row.isNull(1) ? ClassifierRows::noParent : row.integer(1));
        rows->texts.push_back(row.text(2));
        if (withWithdrawn)
            rows->withdrawn.push_back(row.integer(3) != 0);
    });
    return rows;
}

} // namespace ClassifierLoader

ClassifierLoadJob::ClassifierLoadJob(QStringList arguments, QString executableDir, QObject* parent)
    : QObject(parent), m_arguments(std::move(arguments)), m_executableDir(std::move(executableDir))
{
}

ClassifierLoadJob::~ClassifierLoadJob()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void ClassifierLoadJob::start()
{
    if (m_thread)
        return;
    m_thread = QThread::create([this] { run(); });
    // Queued to this object's thread: the result is complete and the worker gone by then.
    connect(m_thread, &QThread::finished, this, &ClassifierLoadJob::finished);
    m_thread->start();
}

void ClassifierLoadJob::run()
{
    QElapsedTimer timer;
    timer.start();
    auto database = std::make_unique<Database>(ConnectionSettings::classifierParams());
    try {
        ClassifierConnection::connect(*database, m_arguments, m_executableDir);
        m_result.attachMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        m_result.rows = ClassifierLoader::load(*database);
        m_result.fetchMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        m_result.index = std::make_shared<const ClassifierIndex>(m_result.rows);
        SearchSetup::Prepared search = SearchSetup::prepare(m_result.index, m_executableDir);
        m_result.engine = std::move(search.engine);
        m_result.searchWarnings = std::move(search.warnings);
        m_result.engineMs = timer.nsecsElapsed() / 1e6;
    } catch (...) {
        m_result.rows.reset();
        m_result.index.reset();
        m_result.engine.reset();
        m_result.error = std::current_exception();
    }
    m_result.database = std::move(database);
}
