/*
 * Builds the block byte by byte: the version byte once, then for each item its tag, a one-byte
 * length and the value.
 */
#include "ParameterBlock.h"

#include "DbError.h"

#include <ibase.h>

ParameterBlock::ParameterBlock()
{
    m_bytes.append(char(isc_dpb_version1));
}

void ParameterBlock::addString(std::uint8_t tag, const QByteArray& value)
{
    // The length goes in a single byte, so 255 bytes is the most one item can carry.
    if (value.size() > 255)
        throw DbError(QStringLiteral("attach"), QStringLiteral("Connection parameter too long"));
    m_bytes.append(char(tag));
    m_bytes.append(char(value.size()));
    m_bytes.append(value);
}

void ParameterBlock::addInt(std::uint8_t tag, std::int32_t value)
{
    m_bytes.append(char(tag));
    m_bytes.append(char(4));
    // Least significant byte first: 8192 becomes the bytes 00 20 00 00.
    for (int i = 0; i < 4; ++i)
        m_bytes.append(char((std::uint32_t(value) >> (8 * i)) & 0xff));
}

void ParameterBlock::addByte(std::uint8_t tag, std::uint8_t value)
{
    m_bytes.append(char(tag));
    m_bytes.append(char(1));
    m_bytes.append(char(value));
}
