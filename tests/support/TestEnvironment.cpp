#include "TestEnvironment.h"

#include "ConnectionSettings.h"
#include "Database.h"
#include "DbError.h"

#include <QFileInfo>

#include <ibase.h>

namespace TestEnvironment {

QString officialCsv()
{
    QString path = qEnvironmentVariable("MKB10_OFFICIAL_CSV");
    if (path.isEmpty())
        path = QString::fromUtf8(MKB10_OFFICIAL_CSV_DEFAULT);
    return QFileInfo::exists(path) ? path : QString();
}

bool serverRequired()
{
    return !qEnvironmentVariableIsEmpty("MKB10_REQUIRE_SERVER");
}

QString serverProblem()
{
    static const QString problem = [] {
        // Attaching to a missing file tells a usable server (it reports the file it could not open)
        // apart from none, one out of reach and one that refuses the test's login (the
        // installation's own password may not be the one the tests set).
        const QString missing = QStringLiteral("/nonexistent/probe.gdb");
        Database probe(ConnectionSettings::classifierParams());
        probe.setDatabaseName(QStringLiteral("localhost:") + missing);
        try {
            probe.connect();
        } catch (const DbError& e) {
            return e.has(isc_io_error) ? QString() : e.message().simplified();
        }
        return QStringLiteral("the server opened a file that does not exist");
    }();
    return problem;
}

bool serverAvailable()
{
    return serverProblem().isEmpty();
}

} // namespace TestEnvironment
