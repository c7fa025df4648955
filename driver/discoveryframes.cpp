/*
 * Builds and reads the UDP discovery frames. Outgoing frames get a Modbus CRC appended, low byte
 * first, and the status and clear-alarm frames carry the device address in byte 0. Replies are
 * recognised by exact length alone, with no CRC check. An identity reply yields slash-separated
 * model, rating and manufacturer text, and a status reply yields the status fields plus three
 * big-endian floats, which briefStatusTexts turns into display strings.
 */
#include "discoveryframes.h"

#include "devicerecords.h"
#include "devicetext.h"
#include "modbuscrc.h"
#include "wirebytes.h"

#include <QStringList>

namespace {

constexpr int identityReplySize = 81;
constexpr int identityTextOffset = 3;
constexpr int identityTextSize = 40;
constexpr int statusReplySize = 21;

QByteArray withCrc(QByteArray frame)
{
    // The CRC covers every byte before it and goes on low byte first.
    const quint16 crc = modbusCrc16(frame.constData(), frame.size());
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

} // namespace

QByteArray discoveryRequest()
{
    return withCrc(QByteArray::fromHex("0042EEEE"));
}

std::optional<DeviceIdentity> parseIdentityReply(const QByteArray &datagram)
{
    // Only the length is checked; neither the CRC nor the other bytes are verified.
    if (datagram.size() != identityReplySize)
        return std::nullopt;
    // The text occupies bytes 3 to 42 and is cut at its first NUL if there is one.
    QByteArray text = datagram.mid(identityTextOffset, identityTextSize);
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    const QStringList fields = decodeDeviceText(text).split(QLatin1Char('/'));
    DeviceIdentity identity;
    identity.devAddr = quint8(datagram.at(0));
    // value() yields an empty string for a missing field, so "KLV2400/60V" leaves manufacturer
    // empty.
    identity.model = fields.value(0);
    identity.rating = fields.value(1);
    identity.manufacturer = fields.value(2);
    return identity;
}

bool namesKlv2400(const QString &model)
{
    // A case-sensitive substring test: "KLV2400-S" matches, "klv2400" does not.
    return model.contains(QLatin1String("KLV2400"), Qt::CaseSensitive);
}

QByteArray statusRequest(quint8 devAddr)
{
    QByteArray frame = QByteArray::fromHex("000300080008");
    // The device address replaces byte 0 before the CRC is computed.
    frame[0] = char(devAddr);
    return withCrc(frame);
}

std::optional<BriefStatus> parseStatusReply(const QByteArray &datagram)
{
    if (datagram.size() != statusReplySize)
        return std::nullopt;
    // Bytes 5-6 are register 9, the low half of the status word: every
    // field the card shows lies there.
    const quint32 state = quint32(wire::byteAt(datagram, 5)) << 8 | wire::byteAt(datagram, 6);
    BriefStatus status;
    status.testFunc = stateTestFunc(state);
    status.outputOn = stateOutputOn(state);
    status.alarmCode = stateAlarmCode(state);
    // Three 4-byte floats at 7, 11 and 15 end at byte 18; bytes 19 and 20 are not read.
    status.voltage = wire::bigEndianFloat(datagram, 7);
    status.current = wire::bigEndianFloat(datagram, 11);
    status.power = wire::bigEndianFloat(datagram, 15);
    return status;
}

BriefStatusTexts briefStatusTexts(const BriefStatus &status)
{
    BriefStatusTexts texts;
    texts.testFunc = testFuncDisplayName(status.testFunc);
    texts.alarm = status.alarmCode != 0;
    // A nonzero alarm code takes the place of ON or OFF in the output text.
    texts.outputState = texts.alarm ? alarmDisplayName(status.alarmCode)
                                    : QString::fromLatin1(status.outputOn ? "ON" : "OFF");
    // Four decimals, so 12.5 shows as "12.5000".
    texts.voltage = QString::number(double(status.voltage), 'f', 4);
    texts.current = QString::number(double(status.current), 'f', 4);
    texts.power = QString::number(double(status.power), 'f', 4);
    return texts;
}

QByteArray clearAlarmCommand(quint8 devAddr)
{
    QByteArray frame = QByteArray::fromHex("0010002A00020400000001");
    // As in statusRequest, the address overwrites byte 0 before the CRC.
    frame[0] = char(devAddr);
    return withCrc(frame);
}
