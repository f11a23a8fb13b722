/*
 * Turns the message dialog's flags word into its button row, icon and default position, and maps
 * results to caption indexes and the clipboard block. Every row is built by filtering the one
 * button table, so buttons keep a fixed order whatever the set.
 */
#include "DialogFlags.h"

#include <algorithm>
#include <initializer_list>

namespace DialogFlags {

namespace {

// Whatever the set, buttons stand in this order; each with the index of its caption.
constexpr struct
{
    int result;
    int captionIndex;
} buttonKinds[] = {
    {IdOk, -1},          {IdYes, 929},   {IdNo, 930},     {IdOwnSet2000, 931}, {IdAbort, 932},
    {IdOwnSet1000, 933}, {IdRetry, 934}, {IdCancel, 935}, {IdIgnore, 936},
};

// Keeps the table's order, not the order given: {IdNo, IdYes} would still come out Yes, No.
ButtonRow inKindOrder(std::initializer_list<int> results, bool checkBox = false)
{
    ButtonRow row;
    row.checkBox = checkBox;
    for (const auto& kind : buttonKinds)
        if (std::find(results.begin(), results.end(), kind.result) != results.end())
            row.results.append(kind.result);
    return row;
}

} // namespace

std::optional<ButtonRow> buttonRow(int flags)
{
    // The own-row bits win over bits 0-2: flags 0x2001 gives Yes, No and IdOwnSet2000, not OK and
    // Cancel.
    switch (flags & 0x3000) {
    case 0x3000:
        return inKindOrder({IdYes, IdNo}, true);
    case 0x2000:
        return inKindOrder({IdYes, IdNo, IdOwnSet2000});
    case 0x1000:
        return inKindOrder({IdOwnSet1000, IdCancel});
    }
    switch (flags & 0x7) {
    case 0:
        return inKindOrder({IdOk});
    case 1:
        return inKindOrder({IdOk, IdCancel});
    case 2:
        return inKindOrder({IdAbort, IdRetry, IdIgnore});
    case 3:
        return inKindOrder({IdYes, IdNo, IdCancel});
    case 4:
        return inKindOrder({IdYes, IdNo});
    case 5:
        return inKindOrder({IdRetry, IdCancel});
    }
    // Only the low-bit values 6 and 7 reach here.
    return std::nullopt;
}

Icon icon(int flags)
{
    switch (flags & 0xF0) {
    case 0x10:
        return IconError;
    case 0x20:
        return IconQuestion;
    case 0x30:
        return IconWarning;
    }
    return IconInformation;
}

int defaultPosition(int flags)
{
    // Bits 8-9 only: 0x200 gives position 2, and 0x300 gives 3.
    return (flags & 0x300) >> 8;
}

int captionIndex(int result)
{
    for (const auto& kind : buttonKinds)
        if (kind.result == result)
            return kind.captionIndex;
    return -1;
}

QString clipboardText(const QString& executableName, const QString& message, const QStringList& captions)
{
    // Rules are 27 dashes; each caption is followed by a space, so the button line ends with one.
    const QString rule = QString(27, u'-');
    const QString crlf = QStringLiteral("\r\n");
    QString buttons;
    for (const QString& caption : captions)
        buttons += caption + u' ';
    return rule + crlf + executableName + crlf + rule + crlf + message + crlf + rule + crlf + buttons + crlf + rule +
           crlf;
}

} // namespace DialogFlags
