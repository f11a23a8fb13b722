#include "InstanceMessage.h"

QByteArray encodeInstanceMessage(QStringView text)
{
    // A character may take more than one byte here: all of them go, or the text arrives cut.
    return text.toLocal8Bit();
}

QString decodeInstanceMessage(QByteArrayView received)
{
    const qsizetype zero = received.indexOf('\0');
    return QString::fromLocal8Bit(zero < 0 ? received : received.first(zero));
}
