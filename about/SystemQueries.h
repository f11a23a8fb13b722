#pragma once

#include <QString>

#include <functional>

// What the box's own version query gives: zeroed when the query fails.
struct OsVersionRecord
{
    quint32 buildNumber = 0;
    quint32 servicePackMajor = 0;
};

// The system facts the about box shows, as replaceable queries so that a test can feed its own.
// Every member must be set.
struct SystemQueries
{
    std::function<QString()> systemName;   // the running system's name; empty when unknown
    std::function<QString()> systemFamily; // "Linux"
    std::function<OsVersionRecord()> osVersion;
    std::function<QString()> servicePackText;     // empty when the system has none
    std::function<quint64()> totalPhysicalMemory; // bytes; throws std::system_error when the query fails

    // The queries of the machine the program runs on.
    static SystemQueries runningSystem();
};
