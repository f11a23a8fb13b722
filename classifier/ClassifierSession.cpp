#include "ClassifierSession.h"

#include "ClassifierIndex.h"
#include "ClientThreads.h"
#include "Database.h"
#include "DbError.h"
#include "Edition.h"

#include <QTimer>

#include <mutex>
#include <thread>

// What a search and its thread share; owner is cleared, under the mutex, by a session that no
// longer waits for the answer.
struct ClassifierSession::SearchWork
{
    std::unique_ptr<Database> database;
    SearchService service;
    QString boxText;
    QString server; // named should it not answer
    Searched outcome;
    std::mutex mutex;
    ClassifierSession* owner = nullptr;
};

ClassifierSession::ClassifierSession(QStringList arguments, QString executableDir, QObject* parent,
                                     std::chrono::milliseconds searchLimit)
    : QObject(parent), m_arguments(std::move(arguments)), m_executableDir(std::move(executableDir)),
      m_searchLimit(new QTimer(this))
{
    m_searchLimit->setSingleShot(true);
    m_searchLimit->setInterval(searchLimit);
    connect(m_searchLimit, &QTimer::timeout, this, &ClassifierSession::giveUpSearch);
}

ClassifierSession::~ClassifierSession()
{
    delete m_loadJob;
    abandonSearch();
    close();
}

void ClassifierSession::load()
{
    if (m_state == State::Loading || m_state == State::Searching)
        return;
    // A finished job has handed over everything; a new one goes through the same attempts.
    delete m_loadJob;
    m_loadJob = new ClassifierLoadJob(m_arguments, m_executableDir, this);
    connect(m_loadJob, &ClassifierLoadJob::finished, this, &ClassifierSession::loadEnded);
    m_state = State::Loading;
    m_loadJob->start();
}

void ClassifierSession::loadEnded()
{
    m_loaded = m_loadJob->takeResult();
    m_database = std::move(m_loaded.database);
    m_service.setEngine(m_loaded.engine);
    m_loadTimes = {m_loaded.attachMs, m_loaded.fetchMs};
    const bool read = m_loaded.rows != nullptr;
    m_edition = read ? Edition::describe(m_loaded.edition) : QString();
    m_databaseName = read ? m_loaded.databaseName : QString();
    m_fallback = read && m_loaded.fallback ? m_loaded.fallback->reason : QString();
    // A table without the tree's columns leaves the tree empty; the search still works.
    bool searchable = !m_loaded.error;
    try {
        if (m_loaded.error)
            std::rethrow_exception(m_loaded.error);
    } catch (const BindingError&) {
        searchable = true;
    } catch (...) {
    }
    m_state = searchable ? State::Open : State::Closed;
    emit loaded();
}

ClassifierLoadJob::Result ClassifierSession::takeLoaded()
{
    return std::move(m_loaded);
}

bool ClassifierSession::search(const QString& boxText)
{
    if (m_state != State::Open || !m_database)
        return false;
    m_state = State::Searching;
    m_search = std::make_shared<SearchWork>();
    // The server as a name of the form host:path gives it; a file's name whole.
    const QString name = m_database->databaseName();
    m_search->server = name.contains(u':') ? name.section(u':', 0, 0) : name;
    m_search->database = std::move(m_database);
    m_search->service = m_service;
    m_search->boxText = boxText;
    m_search->owner = this;
    m_searchLimit->start();
    std::thread([work = m_search]() mutable {
        const ClientThreads::Scope inClient;
        try {
            work->outcome.answer = work->service.run(*work->database, work->boxText);
        } catch (...) {
            work->outcome.error = std::current_exception();
        }
        bool awaited = false;
        {
            std::lock_guard lock(work->mutex);
            if (ClassifierSession* owner = work->owner) {
                QMetaObject::invokeMethod(
                    owner, [owner, work] { owner->searchEnded(work); }, Qt::QueuedConnection);
                awaited = true;
            }
        }
        // Nobody waits: the database is let go of here, while the thread is still counted.
        if (!awaited)
            work->database.reset();
        // This thread's reference may be the last one (the window closed with the answer still
        // queued): it goes while the thread is counted too, and the database with it.
        work.reset();
    }).detach();
    return true;
}

void ClassifierSession::searchEnded(const std::shared_ptr<SearchWork>& work)
{
    // An answer that came after the limit has passed is not the one awaited.
    if (work != m_search)
        return;
    m_searchLimit->stop();
    m_search.reset();
    m_searched = std::move(work->outcome);
    m_database = std::move(work->database);
    m_state = State::Open;
    emit searched();
}

void ClassifierSession::giveUpSearch()
{
    if (!m_search)
        return;
    const QString server = m_search->server;
    abandonSearch();
    // Without its database the next search connects again.
    m_state = State::Closed;
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(m_searchLimit->intervalAsDuration());
    m_searched = {{}, std::make_exception_ptr(ServerNotAnswering(server, int(seconds.count())))};
    emit searched();
}

void ClassifierSession::abandonSearch()
{
    if (!m_search)
        return;
    std::lock_guard lock(m_search->mutex);
    m_search->owner = nullptr;
    m_search.reset();
}

ClassifierSession::Searched ClassifierSession::takeSearched()
{
    return std::move(m_searched);
}

void ClassifierSession::close()
{
    if (!m_database)
        return;
    try {
        m_database->close();
    } catch (const std::exception&) {
        // Nothing was written; a failed commit at exit loses nothing.
    }
}
