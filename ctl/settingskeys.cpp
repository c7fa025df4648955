/*
 * Maps KEY=VALUE names onto the fields of the system and connection parameters. The choice lists
 * are indexed by the code stored in the fields. text and addJson read the fields out, assign
 * parses and checks text into a field, and groupOf tells the caller which of the two groups a key
 * belongs to. The key order, system then connection, comes from the two name arrays.
 */
#include "settingskeys.h"

#include "entryrules.h"

namespace settingskeys {

namespace {

// The dialog's combo items, by index.
const QStringList priorities = {QStringLiteral("voltage"), QStringLiteral("current")};
const QStringList baudRates = {QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
                               QStringLiteral("38400"), QStringLiteral("115200")};
const QStringList parities = {QStringLiteral("none"), QStringLiteral("odd"), QStringLiteral("even")};
const QStringList protocols = {QStringLiteral("SCPI"), QStringLiteral("MODBUS")};
const QStringList onOff = {QStringLiteral("off"), QStringLiteral("on")};

const char *const systemKeys[] = {"priority", "over_voltage_v", "over_current_a", "over_power_w", "low_voltage_v",
                                  "stop_delay_s", "power_off_save", "watchdog_s", "key_sound"};
const char *const connectionKeys[] = {"ip_address", "subnet_mask", "gateway", "dynamic_ip", "baud_rate",
                                      "parity", "protocol", "device_address"};

// A code outside the list shows as text instead of failing, e.g. baud rate code 7 gives "code 7".
QString choice(const QStringList &items, int index)
{
    return index >= 0 && index < items.size() ? items.at(index) : QStringLiteral("code %1").arg(index);
}

// Compares without regard to case and takes the first match, so "ON" gives 1; index is written
// only on a match.
bool pick(const QStringList &items, const QString &value, qint32 &index)
{
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).compare(value, Qt::CaseInsensitive) == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

} // namespace

// Nine system keys, then eight connection keys, in array order.
QStringList keys()
{
    QStringList all;
    for (const char *k : systemKeys)
        all << QLatin1String(k);
    for (const char *k : connectionKeys)
        all << QLatin1String(k);
    return all;
}

// A linear search of both arrays; group is left unchanged when the key is in neither.
bool groupOf(const QString &key, Group &group)
{
    for (const char *k : systemKeys) {
        if (key == QLatin1String(k)) {
            group = Group::System;
            return true;
        }
    }
    for (const char *k : connectionKeys) {
        if (key == QLatin1String(k)) {
            group = Group::Connection;
            return true;
        }
    }
    return false;
}

// The on/off fields index onOff by their stored value, so false gives "off". Protections go
// through numberText and times and the device address through plain integers. An unknown key gives
// an empty string.
QString text(const Settings &s, const QString &key)
{
    const ST_SystemParam &y = s.system;
    const ST_ConnectParam &c = s.connection;
    if (key == QLatin1String("priority")) return choice(priorities, y.priority);
    if (key == QLatin1String("over_voltage_v")) return numberText(y.overVol);
    if (key == QLatin1String("over_current_a")) return numberText(y.overCul);
    if (key == QLatin1String("over_power_w")) return numberText(y.overPow);
    if (key == QLatin1String("low_voltage_v")) return numberText(y.lowVol);
    if (key == QLatin1String("stop_delay_s")) return QString::number(y.stopDelayTime);
    if (key == QLatin1String("power_off_save")) return onOff.at(y.powerOffSave);
    if (key == QLatin1String("watchdog_s")) return QString::number(y.watchDog);
    if (key == QLatin1String("key_sound")) return onOff.at(y.keyboardSound);
    if (key == QLatin1String("ip_address")) return packedToIpText(c.ipAddr);
    if (key == QLatin1String("subnet_mask")) return packedToIpText(c.mask);
    if (key == QLatin1String("gateway")) return packedToIpText(c.gateway);
    if (key == QLatin1String("dynamic_ip")) return onOff.at(c.dynamicIPState);
    if (key == QLatin1String("baud_rate")) return choice(baudRates, c.baudrate);
    if (key == QLatin1String("parity")) return choice(parities, c.serialPortCheck);
    if (key == QLatin1String("protocol")) return choice(protocols, c.protocol);
    if (key == QLatin1String("device_address")) return QString::number(c.devAddr);
    return QString();
}

// Numbers and flags go in as JSON numbers and booleans, while priority, the addresses, parity and
// protocol go in as text. The baud rate is written as its number, e.g. code 2 gives 19200, or as
// null when its code is outside the list.
void addJson(JsonLine &json, const Settings &s)
{
    const ST_SystemParam &y = s.system;
    const ST_ConnectParam &c = s.connection;
    json.add("priority", text(s, QStringLiteral("priority")));
    json.add("over_voltage_v", y.overVol).add("over_current_a", y.overCul);
    json.add("over_power_w", y.overPow).add("low_voltage_v", y.lowVol);
    json.add("stop_delay_s", y.stopDelayTime).add("power_off_save", y.powerOffSave);
    json.add("watchdog_s", y.watchDog).add("key_sound", y.keyboardSound);
    for (const char *k : {"ip_address", "subnet_mask", "gateway"})
        json.add(k, text(s, QLatin1String(k)));
    json.add("dynamic_ip", c.dynamicIPState);
    if (c.baudrate >= 0 && c.baudrate < baudRates.size())
        json.add("baud_rate", baudRates.at(c.baudrate).toInt());
    else
        json.addNull("baud_rate");
    json.add("parity", text(s, QStringLiteral("parity"))).add("protocol", text(s, QStringLiteral("protocol")));
    json.add("device_address", c.devAddr);
}

bool assign(Settings &s, const QString &key, const QString &value, const ST_DevInfo &limits, QString &error)
{
    ST_SystemParam &y = s.system;
    ST_ConnectParam &c = s.connection;
    // Builds "KEY takes WHAT, not "VALUE"" and returns false, so every check below can end with
    // it.
    const auto bad = [&](const QString &takes) {
        error = QStringLiteral("%1 takes %2, not \"%3\"").arg(key, takes, value);
        return false;
    };
    // The value must parse as a number and be accepted by a range built from the supply's limits;
    // the refusal quotes that range with its unit.
    const auto protection = [&](float &field, const entryrules::Range &range, const char *unit) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok || !range.accepts(v))
            return bad(QStringLiteral("%1 to %2 %3")
                           .arg(numberText(float(range.min)), numberText(float(range.max)), QLatin1String(unit)));
        field = float(range.rounded(v));   // the dialog's boxes keep 2 decimals
        return true;
    };
    // Parsed in base 10, so text such as "1.5" or "0x10" is refused; both bounds are inclusive.
    const auto whole = [&](qint32 &field, int min, int max, const char *unit) {
        bool ok = false;
        const int v = value.toInt(&ok, 10);
        if (!ok || v < min || v > max)
            return bad(QStringLiteral("a whole number %1 to %2%3").arg(min).arg(max).arg(QLatin1String(unit)));
        field = v;
        return true;
    };
    const auto flag = [&](bool &field) {
        qint32 index = 0;
        if (!pick(onOff, value, index))
            return bad(QStringLiteral("on or off"));
        field = index != 0;
        return true;
    };
    // pick writes the matched index straight into the field, e.g. "modbus" sets protocol to 1; on
    // no match the field is kept and the choices are listed in the error.
    const auto oneOf = [&](qint32 &field, const QStringList &items) {
        return pick(items, value, field) || bad(items.join(QStringLiteral(", ")));
    };
    // The text check runs first and the conversion only if it passes; either failing gives the
    // same message.
    const auto address = [&](quint32 &field) {
        if (!entryrules::acceptsIpv4Text(value) || !ipTextToPacked(value, field))
            return bad(QStringLiteral("an IPv4 address"));
        return true;
    };
    // The protection ranges are built with this number of decimals.
    const int d = entryrules::ProtectionDecimals;
    if (key == QLatin1String("priority")) return oneOf(y.priority, priorities);
    if (key == QLatin1String("over_voltage_v")) return protection(y.overVol, entryrules::voltageRange(limits, d), "V");
    if (key == QLatin1String("over_current_a")) return protection(y.overCul, entryrules::currentRange(limits, d), "A");
    if (key == QLatin1String("over_power_w")) return protection(y.overPow, entryrules::powerRange(limits, d), "W");
    if (key == QLatin1String("low_voltage_v")) return protection(y.lowVol, entryrules::voltageRange(limits, d), "V");
    if (key == QLatin1String("stop_delay_s")) return whole(y.stopDelayTime, 0, entryrules::StopDelayTimeMax, " s");
    if (key == QLatin1String("power_off_save")) return flag(y.powerOffSave);
    if (key == QLatin1String("watchdog_s")) return whole(y.watchDog, 0, entryrules::WatchDogMax, " s");
    if (key == QLatin1String("key_sound")) return flag(y.keyboardSound);
    if (key == QLatin1String("ip_address")) return address(c.ipAddr);
    if (key == QLatin1String("subnet_mask")) return address(c.mask);
    if (key == QLatin1String("gateway")) return address(c.gateway);
    if (key == QLatin1String("dynamic_ip")) return flag(c.dynamicIPState);
    if (key == QLatin1String("baud_rate")) return oneOf(c.baudrate, baudRates);
    if (key == QLatin1String("parity")) return oneOf(c.serialPortCheck, parities);
    if (key == QLatin1String("protocol")) return oneOf(c.protocol, protocols);
    if (key == QLatin1String("device_address"))
        return whole(c.devAddr, entryrules::DeviceAddressMin, entryrules::DeviceAddressMax, "");
    // Reached for any key not named above; the settings are left unchanged.
    error = QStringLiteral("unknown key \"%1\"").arg(key);
    return false;
}

// The ranges here are literal text, not read from entryrules, so changing those limits does not
// change this help.
QString keysHelp()
{
    return QStringLiteral(
        "System settings (written together, then committed):\n"
        "  priority        voltage | current\n"
        "  over_voltage_v  over-voltage protection, within the supply's voltage limits\n"
        "  over_current_a  over-current protection, within its current limits\n"
        "  over_power_w    over-power protection, within its power limits\n"
        "  low_voltage_v   low-voltage protection, within its voltage limits\n"
        "                  (protections keep 2 decimals, as the settings dialog)\n"
        "  stop_delay_s    output-off delay, 0 to 3600000\n"
        "  power_off_save  on | off\n"
        "  watchdog_s      communication watchdog, 0 to 3600\n"
        "  key_sound       on | off\n"
        "Connection settings (written together, then committed):\n"
        "  ip_address, subnet_mask, gateway   IPv4 addresses\n"
        "  dynamic_ip      on | off\n"
        "  baud_rate       4800 | 9600 | 19200 | 38400 | 115200\n"
        "  parity          none | odd | even\n"
        "  protocol        SCPI | MODBUS\n"
        "  device_address  1 to 247\n");
}

} // namespace settingskeys
