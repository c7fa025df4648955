/*
 * Builds the supply's Modbus TCP request frames and tests replies by exact size and fixed byte
 * offsets. Every builder starts from header(), which writes the transaction id, a zero protocol
 * id, the length and the unit. The frame-splitting helpers walk a buffer of back-to-back replies
 * by their MBAP length fields, so the driver can tell late copies and stale replies from the one
 * it awaits.
 */
#include "modbusframes.h"

#include "devicetext.h"
#include "wirebytes.h"

namespace ModbusFrames {

using wire::appendBigEndian16;
using wire::appendBigEndian32;
using wire::bigEndian32;
using wire::bitsToFloat;
using wire::byteAt;
using wire::littleEndian32;

namespace {

constexpr int HeaderSize = 7;
constexpr int ReadHeaderSize = 9;   // MBAP + function + byte count

// MBAP header; pduSize counts the bytes after the unit identifier.
QByteArray header(quint16 id, int pduSize, quint8 unit)
{
    QByteArray frame;
    frame.reserve(HeaderSize + pduSize);
    appendBigEndian16(frame, id);
    appendBigEndian16(frame, 0);
    // The length field counts the unit byte plus the PDU: a read request's 5-byte PDU gives length
    // 6 and a 12-byte frame.
    appendBigEndian16(frame, quint16(pduSize + 1));
    frame.append(char(unit));
    return frame;
}

} // namespace

QByteArray buildReadRegisters(quint16 id, quint16 address, quint16 count)
{
    QByteArray frame = header(id, 5, UnitDefault);
    frame.append(char(ReadHoldingRegisters));
    appendBigEndian16(frame, address);
    appendBigEndian16(frame, count);
    return frame;
}

QByteArray buildWriteRegister(quint16 id, quint8 unit, quint16 address, quint32 value)
{
    QByteArray frame = header(id, 10, unit);
    frame.append(char(WriteMultipleRegisters));
    appendBigEndian16(frame, address);
    appendBigEndian16(frame, 2);   // one value: two registers
    frame.append(char(4));
    appendBigEndian32(frame, value);
    return frame;
}

QByteArray buildReadBlock(quint16 id, quint16 address)
{
    QByteArray frame = header(id, 3, UnitDefault);
    frame.append(char(ReadBlock));
    appendBigEndian16(frame, address);
    return frame;
}

QByteArray buildReadLimit(quint16 id, quint16 address)
{
    QByteArray frame = header(id, 3, UnitDefault);
    frame.append(char(ReadLimit));
    appendBigEndian16(frame, address);
    return frame;
}

QByteArray buildWriteBlock(quint16 id, quint16 address, const QByteArray &data)
{
    Q_ASSERT(data.size() <= WriteBlockMaxData);
    QByteArray frame = header(id, 4 + data.size(), UnitDefault);
    frame.append(char(WriteBlock));
    appendBigEndian16(frame, address);
    frame.append(char(data.size()));
    frame.append(data);
    return frame;
}

bool decodeReadRegisters(const QByteArray &reply, quint16 count, QVector<quint32> &values)
{
    if (reply.size() != ReadHeaderSize + 2 * int(count))
        return false;
    // The reply holds the 9-byte header plus 2 bytes per register: a count of 8 needs 25 bytes and
    // yields four 32-bit values from offsets 9, 13, 17 and 21. An odd count leaves its last
    // register undecoded.
    const int n = count / 2;
    values.clear();
    values.reserve(n);
    for (int k = 0; k < n; ++k)
        values.append(bigEndian32(reply, ReadHeaderSize + 4 * k));
    return true;
}

bool acceptWriteRegister(const QByteArray &reply)
{
    // Offset 11 is the low byte of the echoed register count, which must be the two registers
    // written.
    return reply.size() == 12 && byteAt(reply, 11) == 2;
}

bool acceptReadBlock(const QByteArray &reply)
{
    return reply.size() >= 8 && byteAt(reply, 7) != BlockReadRefused;
}

bool decodeReadLimit(const QByteArray &reply, qint32 &first, qint32 &second)
{
    if (reply.size() != 16)
        return false;
    first = qint32(bigEndian32(reply, 8));
    second = qint32(bigEndian32(reply, 12));
    return true;
}

bool acceptWriteBlock(const QByteArray &reply, int dataLength)
{
    return reply.size() == 11 && byteAt(reply, 10) == quint8(dataLength);
}

bool replyTransactionId(const QByteArray &reply, quint16 &id)
{
    if (reply.size() < 2)
        return false;
    id = quint16(byteAt(reply, 0) << 8 | byteAt(reply, 1));
    return true;
}

int mbapFrameSize(const QByteArray &bytes)
{
    if (bytes.size() < 6)
        return -1;
    // Six bytes of id, protocol and length fields plus the length, which counts from the unit byte
    // on: a length of 6 gives a 12-byte frame.
    return 6 + (byteAt(bytes, 4) << 8 | byteAt(bytes, 5));
}

int countFramesWithId(const QByteArray &bytes, quint16 id, int *lastAt)
{
    int frames = 0;
    for (int at = 0; at < bytes.size(); ++frames) {
        if (lastAt)
            *lastAt = at;
        const QByteArray rest = QByteArray::fromRawData(bytes.constData() + at, bytes.size() - at);
        quint16 frameId = 0;
        const int size = mbapFrameSize(rest);
        // A foreign id, a short header or a frame running past the end makes the whole buffer
        // count as 0, so the driver trims nothing.
        if (!replyTransactionId(rest, frameId) || frameId != id || size < 0 || size > rest.size())
            return 0;
        at += size;
    }
    return frames;
}

int countReplies(const QByteArray &bytes)
{
    int replies = 0;
    for (int at = 0; at < bytes.size(); ++replies) {
        const int size = mbapFrameSize(QByteArray::fromRawData(bytes.constData() + at, bytes.size() - at));
        // An incomplete header or a frame longer than what is left cannot be split further, so
        // that remainder counts as one reply and counting stops.
        if (size <= 0 || size > bytes.size() - at)
            return replies + 1;
        at += size;
    }
    return replies;
}

bool decodeDevInfoBlock(const QByteArray &reply, ST_DevInfo &info)
{
    if (reply.size() < DevInfoReplyMinSize)
        return false;
    // Six little-endian floats from offset 157 on; the last, at 177, needs the 181 bytes checked
    // above.
    info.currentMin = bitsToFloat(littleEndian32(reply, 157));
    info.currentMax = bitsToFloat(littleEndian32(reply, 161));
    info.voltageMin = bitsToFloat(littleEndian32(reply, 165));
    info.voltageMax = bitsToFloat(littleEndian32(reply, 169));
    info.powerMin = bitsToFloat(littleEndian32(reply, 173));
    info.powerMax = bitsToFloat(littleEndian32(reply, 177));
    return true;
}

QString decodeNameBlock(const QByteArray &reply)
{
    if (reply.size() <= BlockDataOffset)
        return QString();
    QByteArray name = reply.mid(BlockDataOffset);
    const int nul = name.indexOf('\0');
    if (nul >= 0)
        name.truncate(nul);
    return decodeDeviceText(name);
}

QString hexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

} // namespace ModbusFrames
