// One workstation of a clinic whose classification lives on the Firebird server: it connects as
// the program does with no database named (so through the site's settings and their login), loads
// the classification, prepares the search, then runs a fixed list of everyday queries through
// the search service, each of which runs the search statement on the server. Prints one line:
//
//   clinic-client database=<name> connected_ms=.. loaded_ms=.. ready_ms=.. entries=..
//       searches=.. found=.. search_median_ms=.. search_slowest_ms=.. load_bytes_in=..
//       load_requests=.. search_bytes_in=.. search_requests=.. bytes_out=.. cpu_ms=..
//
// The times count from MKB10_CLIENT_T0 when it is set (nanoseconds since the epoch, as
// `date +%s%N` prints them: one moment shared by clients started together), otherwise from the
// start of main: connected (attached), loaded (every entry fetched), ready (the search built).
// The byte counts are those of this process's connections to the server (its TCP connections,
// from the kernel's TCP_INFO): received while connecting and loading, received during the searches,
// and sent in all; the requests are the round trips to the server for each. found: the queries
// that listed at least one entry; cpu_ms: the CPU time this process used itself.
// Exit status: 0 when every query was answered, 2 when the database could not be opened or read,
// 3 when the settings' database could not be opened and the program's fallback was.
#include "ClassifierConnection.h"
#include "ClassifierIndex.h"
#include "ClassifierLoader.h"
#include "ClientThreads.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "DbError.h"
#include "Edition.h"
#include "SearchService.h"
#include "SearchSetup.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a coder at a reception desk or a ward types in a day: diagnoses in words, as doctors
// write them, and a few codes.
const char* const queries[] = {
    "холера",
    "перелом шейки бедра",
    "сахарный диабет 2 типа",
    "J18.9",
    "гипертензия",
    "острый инфаркт миокарда",
    "пневмония",
    "бронхиальная астма",
    "острый аппендицит",
    "мигрень",
    "железодефицитная анемия",
    "хронический гастрит",
    "цистит",
    "грипп",
    "ушиб коленного сустава",
    "беременность",
    "I10",
    "остеохондроз позвоночника",
    "конъюнктивит",
    "K29",
    "туберкулёз лёгких",
};

std::int64_t wallNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct Traffic
{
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    // Segments with data sent: each request of the client goes in one (they are small), so this
    // counts the round trips to the server.
    std::uint64_t requests = 0;
};

// The bytes this process has received from and sent to the server so far, over every TCP
// connection of its (it talks to nobody else).
Traffic serverTraffic()
{
    Traffic total;
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString& name : fds) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        struct stat status
        {
        };
        if (!ok || ::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode))
            continue;
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        int type = 0;
        socklen_t typeLength = sizeof type;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
            (peer.ss_family != AF_INET && peer.ss_family != AF_INET6) ||
            ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_STREAM)
            continue;
        tcp_info info{};
        socklen_t size = sizeof info;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
            continue;
        total.received += info.tcpi_bytes_received;
        total.sent += info.tcpi_bytes_acked;
        total.requests += info.tcpi_data_segs_out;
    }
    return total;
}

// The CPU time this process has used, in milliseconds.
double cpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    const std::int64_t mainStart = wallNs();
    QCoreApplication app(argc, argv);
    const QByteArray t0 = qgetenv("MKB10_CLIENT_T0");
    bool given = false;
    const std::int64_t start = t0.toLongLong(&given);
    const std::int64_t origin = given ? start : mainStart;
    const auto since = [origin] { return double(wallNs() - origin) / 1e6; };
    // The program's data (the terms index, the medical word list) is that of the build.
    const QString executableDir = QStringLiteral(MKB10_BUILD_DIR);

    ConnectionSettings::ensureLockDirectory();
    Database database(ConnectionSettings::classifierParams());
    QStringList notes;
    const QString named = ClassifierConnection::firstDatabaseName({}, executableDir);
    QString opened;
    try {
        opened = ClassifierConnection::connect(database, {}, executableDir, &notes);
    } catch (const DbError& e) {
        std::fprintf(stderr, "bench_clinic_client: cannot open %s: %s\n", qPrintable(database.databaseName()),
                     qPrintable(ConnectionSettings::withoutPassword(e.message())));
        ClientThreads::exitNowIfRunning(2);
        return 2;
    }
    for (const QString& note : notes)
        std::fprintf(stderr, "bench_clinic_client: %s\n", qPrintable(note));
    const double connectedMs = since();
    // The program goes on with the fallback; a workstation of the clinic has failed all the same.
    if (opened != named) {
        std::fprintf(stderr, "bench_clinic_client: %s was not opened; after %.0f ms, the fallback %s was\n",
                     qPrintable(named), connectedMs, qPrintable(opened));
        return 3;
    }

    try {
        const std::shared_ptr<const ClassifierRows> rows = ClassifierLoader::load(database);
        Edition::read(database); // the window reads it too, for its status line
        const double loadedMs = since();
        const Traffic afterLoad = serverTraffic();
        const auto index = std::make_shared<const ClassifierIndex>(rows);
        const SearchService service(SearchSetup::prepare(index, executableDir).engine);
        const double readyMs = since();

        std::vector<double> searchMs;
        int found = 0;
        for (const char* query : queries) {
            const auto begin = std::chrono::steady_clock::now();
            const SearchService::Result result = service.run(database, QString::fromUtf8(query));
            searchMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            if (result.tooShort)
                std::fprintf(stderr, "bench_clinic_client: \"%s\" was not searched\n", query);
            found += result.outcome.hits.empty() ? 0 : 1;
        }
        const Traffic afterSearches = serverTraffic();
        std::sort(searchMs.begin(), searchMs.end());
        std::printf("clinic-client database=%s connected_ms=%.1f loaded_ms=%.1f ready_ms=%.1f entries=%d searches=%zu "
                    "found=%d search_median_ms=%.2f search_slowest_ms=%.2f load_bytes_in=%llu load_requests=%llu "
                    "search_bytes_in=%llu search_requests=%llu bytes_out=%llu cpu_ms=%.0f\n",
                    qPrintable(database.databaseName()), connectedMs, loadedMs, readyMs, rows->size(), searchMs.size(),
                    found, searchMs[searchMs.size() / 2], searchMs.back(),
                    static_cast<unsigned long long>(afterLoad.received),
                    static_cast<unsigned long long>(afterLoad.requests),
                    static_cast<unsigned long long>(afterSearches.received - afterLoad.received),
                    static_cast<unsigned long long>(afterSearches.requests - afterLoad.requests),
                    static_cast<unsigned long long>(afterSearches.sent), cpuMs());
        std::fflush(stdout);
    } catch (const DbError& e) {
        std::fprintf(stderr, "bench_clinic_client: %s: %s\n", qPrintable(database.databaseName()),
                     qPrintable(ConnectionSettings::withoutPassword(e.message())));
        return 2;
    } catch (const BindingError& e) {
        std::fprintf(stderr, "bench_clinic_client: %s: %s\n", qPrintable(database.databaseName()), e.what());
        return 2;
    }
    return 0;
}
