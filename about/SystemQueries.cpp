/*
 * The real queries behind SystemQueries::runningSystem: the name comes from os-release, the family
 * and build from uname, and the memory from sysinfo. Only the memory query throws; the others
 * answer empty or 0.
 */
#include "SystemQueries.h"
#include "SystemInfo.h"

#include <QFile>

#include <cerrno>
#include <system_error>

#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace {

QString runningSystemName()
{
    // The standard's order of lookup; with neither file the name is unknown.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            return osReleaseName(file.readAll());
    }
    return QString();
}

QString runningSystemFamily()
{
    utsname names{};
    if (uname(&names) != 0)
        return QString();
    return QString::fromLocal8Bit(names.sysname);
}

quint32 runningBuildNumber()
{
    utsname names{};
    if (uname(&names) != 0)
        return 0;
    return kernelBuildNumber(names.release);
}

quint64 runningTotalPhysicalMemory()
{
    struct sysinfo info
    {
    };
    if (sysinfo(&info) != 0)
        throw std::system_error(errno, std::system_category(), "sysinfo");
    // totalram counts units of mem_unit bytes. Widening to 64 bits before multiplying keeps the
    // product from overflowing.
    return quint64(info.totalram) * info.mem_unit;
}

} // namespace

SystemQueries SystemQueries::runningSystem()
{
    return SystemQueries{runningSystemName, runningSystemFamily, runningBuildNumber, runningTotalPhysicalMemory};
}
