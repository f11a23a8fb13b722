/*
 * Computes suggestions on one background thread started with the object. request() keeps only the
 * newest text pending; the thread takes it, runs the engine captured with it, and posts the
 * outcome back to the object's thread. Each request() and cancel() advances a generation counter,
 * and deliver() emits answered() only for the newest generation, so late answers are dropped. The
 * destructor stops the thread and joins it.
 */
#include "Suggester.h"

#include <QMetaObject>

Suggester::Suggester(QObject* parent) : QObject(parent), m_thread([this] { run(); }) {}

Suggester::~Suggester()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Dropping the pending request leaves the thread nothing to take but the stop.
        m_pending.reset();
    }
    m_wake.notify_one();
    m_thread.join();
}

void Suggester::setEngine(std::shared_ptr<const SearchEngine> engine)
{
    // Answers still pending or running for the old engine are discarded, and a running request
    // keeps its own engine alive through its pointer.
    m_engine = std::move(engine);
    cancel();
}

void Suggester::request(const QString& text)
{
    {
        const std::lock_guard lock(m_mutex);
        // A newer request replaces one not yet taken, and the engine is captured here, so the
        // thread never reads m_engine.
        m_pending = Request{++m_generation, text, m_engine};
    }
    m_wake.notify_one();
}

void Suggester::cancel()
{
    const std::lock_guard lock(m_mutex);
    ++m_generation;
    m_pending.reset();
}

void Suggester::run()
{
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_pending; });
            if (m_stopping)
                return;
            // The lock is released before the engine runs, so new requests can arrive while it
            // works.
            request = std::move(*m_pending);
            m_pending.reset();
        }
        SearchOutcome outcome;
        if (request.engine) {
            try {
                outcome = request.engine->suggest(request.engine->analyseTyping(request.text), shownLimit);
            } catch (const std::exception&) {
                // No suggestions: the search itself still runs, and reports what went wrong.
                outcome = {};
            }
        }
        // Delivered on the window's thread, where it is checked against the newest request.
        QMetaObject::invokeMethod(
            this,
            [this, generation = request.generation, text = std::move(request.text), outcome = std::move(outcome),
             engine = std::move(request.engine)] { deliver(generation, text, outcome, engine); },
            Qt::QueuedConnection);
    }
}

void Suggester::deliver(quint64 generation, const QString& text, const SearchOutcome& outcome,
                        std::shared_ptr<const SearchEngine> engine)
{
    // A later request() or cancel() changed the generation, which makes this answer stale.
    if (generation == m_generation)
        emit answered(text, outcome, std::move(engine));
}
