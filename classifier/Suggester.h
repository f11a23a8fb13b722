#pragma once

#include "SearchEngine.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Suggestions for the search box's text, worked out on a thread of its own: a request never
// waits for the one before it, and only the newest request is answered. Requests that a newer
// one overtook before the thread took them are dropped; an answer that arrives after a newer
// request is never delivered.
class Suggester : public QObject
{
    Q_OBJECT
public:
    static constexpr std::size_t shownLimit = 10;

    explicit Suggester(QObject* parent = nullptr);
    ~Suggester() override;

    // The engine later requests read; none: requests are answered with no suggestions.
    void setEngine(std::shared_ptr<const SearchEngine> engine);
    // Asks for the text's suggestions; answered() follows unless a newer request or cancel()
    // comes first.
    void request(const QString& text);
    // Any answer still to come is for an old text: it is dropped.
    void cancel();

signals:
    // The suggestions for text (its first shownLimit entries), from the engine that was set
    // when it was asked for.
    void answered(const QString& text, const SearchOutcome& outcome, std::shared_ptr<const SearchEngine> engine);

private:
    struct Request
    {
        quint64 generation = 0;
        QString text;
        std::shared_ptr<const SearchEngine> engine;
    };
    void run();
    void deliver(quint64 generation, const QString& text, const SearchOutcome& outcome,
                 std::shared_ptr<const SearchEngine> engine);

    std::shared_ptr<const SearchEngine> m_engine; // the window's thread's
    quint64 m_generation = 0;                     // the newest request's, on the window's thread
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Request> m_pending; // guarded by m_mutex
    bool m_stopping = false;          // guarded by m_mutex
    std::thread m_thread;
};
