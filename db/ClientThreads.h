#pragma once

// Threads besides the main one that call the database client library, counted. The library's own
// exit handlers wait for every call in progress to return, and a call to a server that stopped
// answering may never return: while such a thread runs, the process ends without them.
namespace ClientThreads {

// Counts the thread it lives on as one that calls the client, from construction to destruction.
class Scope
{
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// Counted threads running now.
int running();

// When a counted thread still runs, ends the process at once with code: the standard streams are
// flushed, the exit handlers (the client library's too) skipped. Returns otherwise.
void exitNowIfRunning(int code);

} // namespace ClientThreads
