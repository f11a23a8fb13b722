#include "TestEnvironment.h"

#include "ConnectionSettings.h"
#include "Database.h"
#include "DbError.h"

#include <QFileInfo>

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

bool serverAvailable()
{
    static const bool available = [] {
        // The server's own security database always exists; attaching to a missing file tells
        // "no server" (network error) apart from "server here" (file not found).
        Database probe(ConnectionSettings::classifierParams());
        probe.setDatabaseName(QStringLiteral("localhost:/nonexistent/probe.gdb"));
        try {
            probe.connect();
        } catch (const DbError& e) {
            return !e.message().contains(QStringLiteral("network"), Qt::CaseInsensitive) &&
                   !e.message().contains(QStringLiteral("connect"), Qt::CaseInsensitive);
        }
        return true;
    }();
    return available;
}

} // namespace TestEnvironment
