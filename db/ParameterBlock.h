#pragma once

#include <QByteArray>

#include <cstdint>

// A database parameter block: a version byte followed by tagged items.
class ParameterBlock
{
public:
    ParameterBlock();

    void addString(std::uint8_t tag, const QByteArray& value);
    void addInt(std::uint8_t tag, std::int32_t value);
    void addByte(std::uint8_t tag, std::uint8_t value);

    const char* data() const { return m_bytes.constData(); }
    short size() const { return static_cast<short>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};
