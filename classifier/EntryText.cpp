#include "EntryText.h"

#include "TextHelpers.h"

namespace EntryText {

QString code(QStringView text)
{
    const QStringView shown = blanksTrimmed(text);
    qsizetype end = 0;
    while (end < shown.size() && shown[end].unicode() > 0x20)
        ++end;
    return shown.left(end).toString();
}

} // namespace EntryText
