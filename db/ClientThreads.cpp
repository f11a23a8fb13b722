/*
 * A process-wide atomic count that Scope objects raise and lower, which exitNowIfRunning reads
 * before skipping the exit handlers.
 */
#include "ClientThreads.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace ClientThreads {

namespace {
std::atomic<int> counted{0};
}

Scope::Scope()
{
    ++counted;
}

Scope::~Scope()
{
    --counted;
}

int running()
{
    return counted.load();
}

void exitNowIfRunning(int code)
{
    if (running() == 0)
        return;
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace ClientThreads
