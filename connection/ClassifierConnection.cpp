#include "ClassifierConnection.h"

#include "ConnectionSettings.h"
#include "Database.h"
#include "DbError.h"
#include "LocalDatabaseCopy.h"
#include "SiteSettings.h"
#include "TextHelpers.h"
#include "UserFolder.h"

#include <ibase.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ClassifierConnection {

QString defaultDatabasePath(const QString& executableDir)
{
    return pathBeside(executableDir, QStringLiteral("DB/MKB10.GDB"));
}

QString firstDatabaseName(const QStringList& arguments, const QString& executableDir)
{
    if (arguments.size() == 1)
        return arguments.first();
    const QString set = SiteSettings::read().database;
    return set.isEmpty() ? defaultDatabasePath(executableDir) : set;
}

QString fallbackDatabaseName(const QString& executableDir)
{
    return QStringLiteral("localhost:") + defaultDatabasePath(executableDir);
}

QString heldByAnotherProcess(const DbError& error)
{
    // Another engine instance (another process, embedded or the server) has the file to itself.
    if (!error.has(isc_already_opened))
        return {};
    return QStringLiteral("Файл классификатора сейчас открыт другой копией программы (этого или другого "
                          "пользователя): закройте её или подождите и повторите поиск — программа "
                          "подключится заново.");
}

QString Fallback::note() const
{
    return QStringLiteral("Классификатор %1 недоступен (%2): поиск идёт по запасному классификатору этого "
                          "компьютера (%3), его редакция может отличаться. Сообщите администратору.")
        .arg(SiteSettings::isServerName(named) ? QStringLiteral("на сервере") : named, reason, opened);
}

QString unavailableReason(const QString& name, const DbError& error)
{
    if (!SiteSettings::isServerName(name))
        return QStringLiteral("файл %1 не открывается").arg(name);
    QString host = name.section(u':', 0, 0).section(u'/', 0, 0);
    if (name.contains(QLatin1String("://"))) {
        host = name.section(QLatin1String("://"), 1).section(u'/', 0, 0);
        if (!host.startsWith(u'['))
            host = host.section(u':', 0, 0);
    }
    if (dynamic_cast<const ServerNotAnswering*>(&error))
        return QStringLiteral("сервер %1 не отвечает").arg(host);
    // What the client and the server report, as a clerk would put it to the administrator.
    struct Reading
    {
        long code;
        const char* reason;
    };
    static const Reading readings[] = {
        {isc_login, "сервер %1 не принял логин и пароль из настроек"},
        {isc_network_error, "сервер %1 недоступен: не запущен или не виден по сети"},
        {isc_net_connect_err, "сервер %1 недоступен: не запущен или не виден по сети"},
        {isc_no_priv, "логину из настроек не разрешено читать классификатор на сервере %1"},
        {isc_io_error, "на сервере %1 нет такой базы или она не открывается"},
        {isc_bad_db_format, "на сервере %1 нет такой базы или она не открывается"},
    };
    for (const Reading& reading : readings)
        if (error.has(reading.code))
            return QString::fromUtf8(reading.reason).arg(host);
    return QStringLiteral("сервер %1 не открыл базу").arg(host);
}

namespace {

// Private copies live as long as the process: the engine holds them open while attached.
void keep(std::shared_ptr<UserFolder> folder)
{
    static std::vector<std::shared_ptr<UserFolder>> kept;
    static std::mutex guard;
    const std::lock_guard lock(guard);
    kept.push_back(std::move(folder));
}

void attach(Database& database, const QString& name, const ConnectionParams& params)
{
    database.setParams(params);
    database.setDatabaseName(name);
    database.connect();
}

// Through a server with the site's login, a file with the owner's.
void attach(Database& database, const QString& name)
{
    attach(database, name, ConnectionSettings::readingParams(name));
}

} // namespace

void connectTo(Database& database, const QString& name, QStringList* notes)
{
    if (!LocalDatabaseCopy::isAnothersFile(name)) {
        attach(database, name);
        return;
    }
    const LocalDatabaseCopy::Copy own = LocalDatabaseCopy::userCopy(name);
    std::optional<DbError> heldFailure;
    if (!own.path.isEmpty()) {
        try {
            attach(database, own.path);
            return;
        } catch (const DbError& e) {
            // Held by another program of the user's (the window beside mkb10-search): a copy of
            // this process's own serves as well. Anything else is the file's fault.
            if (heldByAnotherProcess(e).isEmpty())
                throw;
            heldFailure = e;
        }
    } else if (notes) {
        notes->append(
            QStringLiteral("Не удалось подготовить личную копию классификатора (%1); открыта временная копия.")
                .arg(own.problem));
    }
    const LocalDatabaseCopy::Copy mine = LocalDatabaseCopy::privateCopy(name);
    if (mine.path.isEmpty()) {
        const QString why = QStringLiteral("Не удалось скопировать классификатор %1: %2").arg(name, mine.problem);
        if (!heldFailure)
            throw DbError(QStringLiteral("attach"), why);
        throw DbError(QStringLiteral("attach"), heldFailure->message() + u'\n' + why, heldFailure->codes());
    }
    keep(mine.folder);
    attach(database, mine.path);
    if (heldFailure && notes)
        notes->append(
            QStringLiteral("Личная копия классификатора занята другой программой этого пользователя (например, "
                           "окном программы); открыта временная копия."));
}

QString connect(Database& database, const QStringList& arguments, const QString& executableDir, QStringList* notes,
                std::optional<Fallback>* fallback)
{
    const SiteSettings::Site site = SiteSettings::read();
    if (notes)
        notes->append(site.problems);
    QStringList failures; // each attempt's name and what the engine said, in order
    DbError::Codes codes; // every attempt's, in order
    QString firstReason;  // why the first attempt failed, in a clerk's words
    QString operation;
    const auto attempt = [&](const QString& name, const std::function<void()>& open) {
        try {
            open();
            return true;
        } catch (const DbError& e) {
            if (failures.isEmpty())
                firstReason = unavailableReason(name, e);
            failures << name + QStringLiteral(":\n") + e.message();
            codes.insert(codes.end(), e.codes().begin(), e.codes().end());
            operation = e.operation();
            return false;
        }
    };

    const QString first = firstDatabaseName(arguments, executableDir);
    if (attempt(first, [&] { connectTo(database, first, notes); }))
        return first;
    // The settings' database away, the program's own file would answer from what may be another
    // edition: only when the settings allow it, and then it says so.
    const bool named = arguments.size() != 1 && !site.database.isEmpty();
    std::optional<Fallback> instead;
    // A database given on the command line that fails gives way to the program's own file, as it
    // always has, but never in silence.
    if (named || arguments.size() == 1)
        instead = Fallback{first, firstReason, QString()};
    if (named) {
        if (!site.localFallback)
            throw DbError(operation,
                          QStringLiteral("Классификатор %1 из настроек %2 недоступен: %3. Запасной классификатор "
                                         "этого компьютера не открыт: его редакция может отличаться (открывать "
                                         "его разрешает строка Fallback=local в разделе [Database] настроек)."
                                         "\n\n")
                                  .arg(first, site.databaseFrom, instead->reason) +
                              failures.join(QStringLiteral("\n\n")),
                          codes);
    }
    const auto answered = [&](const QString& name) {
        if (instead) {
            instead->opened = name;
            if (notes)
                notes->append(instead->note());
            if (fallback)
                *fallback = instead;
        }
        return name;
    };
    const QString own = defaultDatabasePath(executableDir);
    if (named && attempt(own, [&] { connectTo(database, own, notes); }))
        return answered(own);
    // The program's own file through the server on this machine, with the owner's login, as ever.
    // When this fails too, the first failure usually says why: the file, not the missing server.
    const QString local = fallbackDatabaseName(executableDir);
    if (attempt(local, [&] { attach(database, local, ConnectionSettings::classifierParams()); }))
        return answered(local);
    const QString attempts = failures.join(QStringLiteral("\n\n"));
    const DbError failed(operation, attempts, codes);
    const QString cause = heldByAnotherProcess(failed);
    if (cause.isEmpty())
        throw failed;
    throw DbError(operation, cause + QStringLiteral("\n\n") + attempts, codes);
}

} // namespace ClassifierConnection
