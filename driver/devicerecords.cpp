/*
 * Holds the supply's code tables and the conversions built on them. Names are looked up by device
 * code, and a code outside a table falls back to its number. Alarm meanings go through translation
 * under the "AlarmText" context. IPv4 addresses are converted between dotted text and a word with
 * the first octet in the low byte.
 */
#include "devicerecords.h"

#include <QCoreApplication>
#include <QStringList>

#include <iterator>

// Indexed by test-function code; the empty entries at 1 and 2 leave 0, 3 and 4 as the named codes.
const QStringList testFuncNames = {
    QStringLiteral("VI"), QString(), QString(), QStringLiteral("SEQ"), QStringLiteral("CHAR")};

// Seventeen names for codes 0 to 16. The 5-bit alarm field can carry 17 to 31, which show as
// numbers.
const QStringList alarmNames = {
    QStringLiteral("NULL"), QStringLiteral("OP"),   QStringLiteral("OV"),   QStringLiteral("OC"),
    QStringLiteral("RVP"),  QStringLiteral("TSD"),  QStringLiteral("OT"),   QStringLiteral("NULL"),
    QStringLiteral("OPP"),  QStringLiteral("OVP"),  QStringLiteral("OCP"),  QStringLiteral("LVP"),
    QStringLiteral("NULL"), QStringLiteral("CMF"),  QStringLiteral("NULL"), QStringLiteral("PMF"),
    QStringLiteral("FAULT")};

// Ascending, and each a whole multiple of the driver's 100 ms sampling step, which
// keepEchoBetweenSamples relies on.
const QVector<int> samplingIntervals = {100,   200,   500,   1000,   2000,   5000,
                                        10000, 20000, 30000, 60000, 120000, 300000};

namespace {
// The status word can carry codes the tables do not name: show the number
// rather than index past the end.
QString nameOrNumber(const QStringList &names, int code)
{
    // An in-range code with an empty entry, such as test function 1, returns the empty string, not
    // its number.
    if (code >= 0 && code < names.size())
        return names.at(code);
    return QString::number(code);
}
} // namespace

QString testFuncDisplayName(int code)
{
    return nameOrNumber(testFuncNames, code);
}

QString alarmDisplayName(int code)
{
    return nameOrNumber(alarmNames, code);
}

namespace {
// By alarm code, as the manuals explain them.
const char *const alarmMeanings[] = {
    QT_TRANSLATE_NOOP("AlarmText", "无报警"),
    QT_TRANSLATE_NOOP("AlarmText", "输出过功率"),
    QT_TRANSLATE_NOOP("AlarmText", "输出过压"),
    QT_TRANSLATE_NOOP("AlarmText", "输出过流"),
    QT_TRANSLATE_NOOP("AlarmText", "反接保护"),
    QT_TRANSLATE_NOOP("AlarmText", "过热关断"),
    QT_TRANSLATE_NOOP("AlarmText", "过温"),
    QT_TRANSLATE_NOOP("AlarmText", "保留代码的报警"),
    QT_TRANSLATE_NOOP("AlarmText", "过功率保护，达到过功率保护设定值"),
    QT_TRANSLATE_NOOP("AlarmText", "过压保护，达到过压保护设定值"),
    QT_TRANSLATE_NOOP("AlarmText", "过流保护，达到过流保护设定值"),
    QT_TRANSLATE_NOOP("AlarmText", "低压保护，低于低压保护设定值"),
    QT_TRANSLATE_NOOP("AlarmText", "保留代码的报警"),
    QT_TRANSLATE_NOOP("AlarmText", "电源内部模块故障"),
    QT_TRANSLATE_NOOP("AlarmText", "保留代码的报警"),
    QT_TRANSLATE_NOOP("AlarmText", "电源内部模块故障"),
    QT_TRANSLATE_NOOP("AlarmText", "电源故障")};
} // namespace

QString alarmMeaning(int code)
{
    // Seventeen entries, matching alarmNames. The context passed to translate must match the one
    // in the QT_TRANSLATE_NOOP marks, or no translation is found.
    if (code >= 0 && code < int(std::size(alarmMeanings)))
        return QCoreApplication::translate("AlarmText", alarmMeanings[code]);
    return QCoreApplication::translate("AlarmText", "电源说明书中的报警代码");
}

QString alarmSummary(int code)
{
    // The arguments fill %1 to %3 in order: short name, number, meaning.
    return QCoreApplication::translate("AlarmText", "%1（代码%2，%3）")
        .arg(alarmDisplayName(code))
        .arg(code)
        .arg(alarmMeaning(code));
}

QString packedToIpText(quint32 packed)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(packed & 0xFFu)
        .arg((packed >> 8) & 0xFFu)
        .arg((packed >> 16) & 0xFFu)
        .arg((packed >> 24) & 0xFFu);
}

bool ipTextToPacked(const QString &text, quint32 &packed)
{
    // "1.2.3" fails here with three parts, and "1.2.3.4." fails with five.
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    quint32 result = 0;
    for (int i = 0; i < 4; ++i) {
        const QString &part = parts.at(i);
        // At most three ASCII digits per part, so toUInt cannot overflow. Signs, spaces and empty
        // parts such as "1..2.3" fail.
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        const uint octet = part.toUInt();
        if (octet > 255)
            return false;
        result |= quint32(octet) << (8 * i);
    }
    // packed is written only after all four octets pass.
    packed = result;
    return true;
}
