#pragma once

#include "ClassifierLoader.h"
#include "SearchService.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <exception>
#include <memory>
#include <utility>

class Database;
class QTimer;

// How long a search waits for the server's answer before it gives up on it.
inline constexpr std::chrono::seconds searchTimeout(15);

// The classification the window shows: its loading, its database and the search over it, and one
// state saying where it stands. The database is the loading thread's, handed over when the load
// ends, and lent to each search's thread while the search runs, so that a server that is slow or
// stops answering never holds up the window.
class ClassifierSession : public QObject
{
    Q_OBJECT
public:
    enum class State {
        // Not loaded yet, or the connection is gone (it could not be made, or the server did not
        // answer a search): a search connects and loads again first.
        Closed,
        Loading,   // connecting and loading on a thread of its own
        Open,      // loaded, or at least searchable (a table without the tree's columns)
        Searching, // a search runs on a thread of its own
    };

    struct Searched
    {
        SearchService::Result answer;
        std::exception_ptr error; // DbError; ServerNotAnswering when the limit passed
    };

    // arguments and executableDir name the database as ClassifierConnection::connect takes them;
    // searchLimit: how long a search waits for the server.
    ClassifierSession(QStringList arguments, QString executableDir, QObject* parent = nullptr,
                      std::chrono::milliseconds searchLimit = searchTimeout);
    // A load still running gets a moment to end (see ClassifierLoadJob); a search still running is
    // left to end on its own, with the database.
    ~ClassifierSession() override;

    State state() const { return m_state; }

    // Connects and loads (again); loaded() follows.
    void load();
    // The load's outcome, once loaded() has been emitted; the database stays here.
    ClassifierLoadJob::Result takeLoaded();

    // What was loaded: empty until the load succeeds.
    QString edition() const { return m_edition; }
    QString databaseName() const { return m_databaseName; }
    QString fallback() const { return m_fallback; }
    // How long the last load took to connect and to fetch, in ms.
    std::pair<double, double> loadTimes() const { return m_loadTimes; }

    // The engine over the loaded rows; null when there is none.
    const SearchEngine* engine() const { return m_service.engine(); }
    // Runs SearchService::run on a thread of its own; searched() follows, within the limit. Only
    // while open with a database: false, and no searched(), otherwise. Past the limit the call is
    // left behind with the database, which it lets go of once it returns, and the session is closed.
    bool search(const QString& boxText);
    // The search's outcome, once searched() has been emitted.
    Searched takeSearched();

signals:
    void loaded();
    void searched();

private:
    struct SearchWork;
    void loadEnded();
    void searchEnded(const std::shared_ptr<SearchWork>& work);
    void giveUpSearch();
    // Lets the running search's thread go: what it ends with is no longer awaited.
    void abandonSearch();
    void close();

    QStringList m_arguments;
    QString m_executableDir;
    State m_state = State::Closed;
    ClassifierLoadJob* m_loadJob = nullptr;
    ClassifierLoadJob::Result m_loaded;
    std::shared_ptr<SearchWork> m_search; // shared with its thread, which may outlive it
    QTimer* m_searchLimit = nullptr;
    Searched m_searched;
    std::unique_ptr<Database> m_database;
    SearchService m_service;
    QString m_edition;
    QString m_databaseName;
    QString m_fallback;
    std::pair<double, double> m_loadTimes;
};
