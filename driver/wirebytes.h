#pragma once

// Numbers as the supplies put them on the wire, for every frame format:
// 32-bit values most significant byte first (the device-information block
// alone is little-endian), floats as their IEEE-754 single-precision bits.
// Callers check the frame's length before reading at an offset.

#include <QByteArray>

#include <cstring>

namespace wire {

inline quint32 floatToBits(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float bitsToFloat(quint32 bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline quint8 byteAt(const QByteArray &bytes, int offset)
{
    return quint8(bytes.at(offset));
}

inline quint32 bigEndian32(const QByteArray &bytes, int offset)
{
    return quint32(byteAt(bytes, offset)) << 24 | quint32(byteAt(bytes, offset + 1)) << 16
           | quint32(byteAt(bytes, offset + 2)) << 8 | quint32(byteAt(bytes, offset + 3));
}

inline quint32 littleEndian32(const QByteArray &bytes, int offset)
{
    return quint32(byteAt(bytes, offset)) | quint32(byteAt(bytes, offset + 1)) << 8
           | quint32(byteAt(bytes, offset + 2)) << 16 | quint32(byteAt(bytes, offset + 3)) << 24;
}

inline float bigEndianFloat(const QByteArray &bytes, int offset)
{
    return bitsToFloat(bigEndian32(bytes, offset));
}

inline void appendBigEndian16(QByteArray &frame, quint16 value)
{
    frame.append(char(value >> 8));
    frame.append(char(value & 0xFF));
}

inline void appendBigEndian32(QByteArray &frame, quint32 value)
{
    appendBigEndian16(frame, quint16(value >> 16));
    appendBigEndian16(frame, quint16(value & 0xFFFF));
}

} // namespace wire
