#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The classification database speaks Windows-1251 on its connection; everything in memory is UTF-16.
namespace Win1251 {

QString decode(QByteArrayView bytes);

// Characters that the code page cannot hold come out as '?'. Call fold() first where that matters.
QByteArray encode(QStringView text);

bool canEncode(QStringView text);

// Replaces each character that Windows-1251 cannot hold by its closest letter in the page: the
// base letter of an accented one ("ö" -> "o"), otherwise '?'.
QString fold(QStringView text);

// As fold(), but nothing when some character has no close letter in the page at all.
std::optional<QString> foldExact(QStringView text);

} // namespace Win1251
