#pragma once

#include "ClassifierConnection.h"
#include "ClassifierRows.h"
#include "Database.h"
#include "Edition.h"

#include <QObject>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

class ClassifierIndex;
class SearchEngine;

namespace ClassifierLoader {

// Every entry with only the columns the program uses (id, parent id, text and, when the table has
// them, the withdrawn flag, the dual-coding mark and the change date), in classification order: by SORT_ORDER when the
// table has that column, by text otherwise. Throws BindingError when the table lacks a column the tree needs, DbError
// when the engine fails.
std::shared_ptr<const ClassifierRows> load(Database& database);

} // namespace ClassifierLoader

// Connects and loads the classification on a thread of its own, so that the windows need not
// wait for the engine; then indexes the rows and prepares the search over them there too, with
// the terms index beside the executable, so that the first search is as quick as the next. The database object is
// created and used on that thread only and handed over whole, with the rows, once the thread is done with them: it has
// one owner at a time.
class ClassifierLoadJob : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        std::unique_ptr<Database> database;           // connected unless connecting failed
        std::shared_ptr<const ClassifierRows> rows;   // null when loading failed
        std::shared_ptr<const ClassifierIndex> index; // over rows
        std::shared_ptr<const SearchEngine> engine;   // over index, with the terms index
        // What the user should know though the classification loaded: how it was opened when not
        // as usual (connectionNotes), the terms index's and the lexicon's problems (searchWarnings;
        // searchShortfall says in Russian what the search lacks).
        QStringList connectionNotes;
        // The settings' database was away and the program's own file answers instead.
        std::optional<ClassifierConnection::Fallback> fallback;
        std::optional<Edition> edition; // what the database records of its edition
        QString databaseName;           // as opened (not the name of a copy attached for it)
        QStringList searchWarnings;
        QString searchShortfall;
        std::exception_ptr error; // what failed: DbError, BindingError
        double attachMs = 0;      // connecting, the engine's loading included
        double fetchMs = 0;       // the query, fetched and decoded
        double engineMs = 0;      // the index of records and the search engine built
    };

    // arguments and executableDir name the database as ClassifierConnection::connect takes them.
    ClassifierLoadJob(QStringList arguments, QString executableDir, QObject* parent = nullptr);
    // Waits a moment for the thread, so that a window closed while loading lets go of the
    // database itself. A thread still busy after that (stuck in a call to a server that does not
    // answer) is left to end on its own: closing never waits for the network.
    ~ClassifierLoadJob() override;

    void start();
    // The outcome, once finished() has been emitted; empty afterwards.
    Result takeResult();

signals:
    // On the thread this object lives in, once the worker is done with the result.
    void finished();

private:
    struct Work;
    static void run(Work& work);

    std::shared_ptr<Work> m_work; // shared with the thread, which may outlive this object
    bool m_started = false;
};
