#pragma once

#include <QByteArray>
#include <QString>

// One message on the instance channel: the text in the system's 8-bit encoding, every byte of it, with no
// header and no terminating zero.
QByteArray encodeInstanceMessage(QStringView text);

// The text of a received message: its bytes up to the first zero byte, decoded.
QString decodeInstanceMessage(QByteArrayView received);
