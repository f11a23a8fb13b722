#pragma once

#include <QString>

#include <functional>

// The system facts the about box shows, as replaceable queries so that a test can feed its own.
// Every member must be set.
struct SystemQueries
{
    std::function<QString()> systemName;          // the running system's name; empty when unknown
    std::function<QString()> systemFamily;        // "Linux"
    std::function<quint32()> buildNumber;         // the kernel release as kernelBuildNumber gives it; 0 when unknown
    std::function<quint64()> totalPhysicalMemory; // bytes; throws std::system_error when the query fails

    // The queries of the machine the program runs on.
    static SystemQueries runningSystem();
};
