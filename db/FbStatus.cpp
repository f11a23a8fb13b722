#include "FbStatus.h"

#include "DbError.h"
#include "FirebirdClient.h"

#include <type_traits>

static_assert(std::is_same_v<Fb::Status, ISC_STATUS>);

namespace Fb {

QString statusText(const Status* status)
{
    QString text;
    const ISC_STATUS* cursor = status;
    char buffer[1024];
    while (firebirdClient().fb_interpret(buffer, sizeof buffer, &cursor) > 0) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        // Server texts are ASCII apart from names the user gave (file names, in UTF-8 here).
        text += QString::fromUtf8(buffer);
    }
    return text.isEmpty() ? QStringLiteral("Unknown database error") : text;
}

void check(const Status* status, const char* operation)
{
    if (status[0] == 1 && status[1] != 0)
        throw DbError(QString::fromLatin1(operation), statusText(status));
}

} // namespace Fb
