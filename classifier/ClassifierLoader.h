#pragma once

#include "ClassifierRows.h"
#include "Database.h"

#include <QObject>
#include <QStringList>

#include <exception>
#include <memory>

class ClassifierIndex;
class QThread;
class SearchEngine;

namespace ClassifierLoader {

// Every entry with only the columns the program uses (id, parent id, text and, when the table has
// it, the withdrawn flag), in classification order: by SORT_ORDER when the table has that column,
// by text otherwise. Throws BindingError when the table lacks a column the tree needs, DbError
// when the engine fails.
std::shared_ptr<const ClassifierRows> load(Database& database);

} // namespace ClassifierLoader

// Connects and loads the classification on a thread of its own, so that the windows need not
// wait for the engine; then indexes the rows and prepares the search over them there too, with
// the terms index beside the executable, so that the first search is as quick as the next. The database object is created and used on that thread only and handed
// over whole, with the rows, once the thread has ended: it has one owner at a time.
class ClassifierLoadJob : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        std::unique_ptr<Database> database; // connected unless connecting failed
        std::shared_ptr<const ClassifierRows> rows; // null when loading failed
        std::shared_ptr<const ClassifierIndex> index; // over rows
        std::shared_ptr<const SearchEngine> engine;   // over index, with the terms index
        QStringList searchWarnings; // the terms index's and the lexicon's
        std::exception_ptr error; // what failed: DbError, BindingError
        double attachMs = 0; // connecting, the engine's loading included
        double fetchMs = 0;  // the query, fetched and decoded
        double engineMs = 0; // the index of records and the search engine built
    };

    // arguments and executableDir name the database as ClassifierConnection::connect takes them.
    ClassifierLoadJob(QStringList arguments, QString executableDir, QObject* parent = nullptr);
    // Waits for the thread: a window closed while loading does not leave it running.
    ~ClassifierLoadJob() override;

    void start();
    // The outcome, once finished() has been emitted; empty afterwards.
    Result takeResult() { return std::move(m_result); }

signals:
    // On the thread this object lives in, after the worker has let go of everything.
    void finished();

private:
    void run();

    QStringList m_arguments;
    QString m_executableDir;
    QThread* m_thread = nullptr;
    Result m_result;
};
