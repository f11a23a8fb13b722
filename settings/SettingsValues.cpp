/*
 * Turns the texts the settings file keeps into integers and booleans and back, so that a number
 * written signed or in its unsigned 32-bit form reads back the same.
 */
#include "SettingsValues.h"

#include <limits>

std::optional<int> integerFromText(QStringView text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    // Values from INT_MIN up to 4294967295 pass. The cast through quint32 wraps the upper half, so
    // 4294967285 becomes -11.
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return static_cast<int>(static_cast<quint32>(value));
}

std::optional<bool> booleanFromText(QStringView text)
{
    for (const char* yes : {"TRUE", "YES", "Y"})
        if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    for (const char* no : {"FALSE", "NO", "N"})
        if (text.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
            return false;
    // Words are tried before numbers, so "0" reads false and "-1" reads true.
    if (const auto number = integerFromText(text))
        return *number != 0;
    return std::nullopt;
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}
