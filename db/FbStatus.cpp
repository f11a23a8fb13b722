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

std::vector<long> statusCodes(const Status* status)
{
    std::vector<long> codes;
    for (const ISC_STATUS* item = status; *item != isc_arg_end && *item != isc_arg_warning;) {
        switch (*item) {
        case isc_arg_gds:
            codes.push_back(long(item[1]));
            item += 2;
            break;
        case isc_arg_cstring: // its length, then its text
            item += 3;
            break;
        default: // one value: a string, a number, a system's error code, an SQLSTATE
            item += 2;
            break;
        }
    }
    return codes;
}

void check(const Status* status, const char* operation)
{
    if (status[0] == 1 && status[1] != 0)
        throw DbError(QString::fromLatin1(operation), statusText(status), statusCodes(status));
}

} // namespace Fb
