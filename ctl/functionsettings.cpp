/*
 * Parses, completes, checks and writes the settings of one test function: code 0 for VI, 3 for SEQ
 * and 4 for CHAR. The calls go in order. parse records the values given and sets their bits in
 * given. complete reads from the supply only the settings not given, then checks every value
 * against entryrules ranges built from the supply's limits, rounding the ones it accepts. write
 * sends them with one driver call. describe renders the same values for JSON and for people. The
 * specs table drives both functionOptions and parse, so a new option needs a row there, a Given
 * bit and a case in parse.
 */
#include "functionsettings.h"

#include "entryrules.h"
#include "supplysession.h"

namespace {

using entryrules::Range;

// Distinct bits, so given can hold any combination of options.
enum Given { GVoltage = 1, GCurrent = 2, GList = 4, GStopVoltage = 8, GStopCurrent = 16, GStopCharge = 32,
             GStopTime = 64 };

struct OptionSpec {
    const char *name;
    int bit;
    const char *valueName;
    const char *description;
};

// Options are parsed in this order, so the first bad one in this order is the one reported.
const OptionSpec specs[] = {
    {"voltage", GVoltage, "V", "VI: set voltage; CHAR: charge voltage."},
    {"current", GCurrent, "A", "VI: set current; CHAR: charge current."},
    {"list", GList, "N", "SEQ: the list file to run."},
    {"stop-voltage", GStopVoltage, "V", "CHAR: end voltage."},
    {"stop-current", GStopCurrent, "A", "CHAR: end current."},
    {"stop-charge", GStopCharge, "AH", "CHAR: end charge in Ah."},
    {"stop-time", GStopTime, "S", "CHAR: end time in whole seconds."},
};

constexpr int ViOptions = GVoltage | GCurrent;
constexpr int CharOptions = GVoltage | GCurrent | GStopVoltage | GStopCurrent | GStopCharge | GStopTime;

// Every code other than 0 and 3 gets the CHAR options. parseName only yields 0, 3 or 4.
int allowedOptions(int code)
{
    return code == 0 ? ViOptions : code == 3 ? GList : CharOptions;
}

} // namespace

QList<QCommandLineOption> functionOptions()
{
    QList<QCommandLineOption> options;
    for (const OptionSpec &s : specs)
        options << QCommandLineOption(QString::fromLatin1(s.name), QString::fromLatin1(s.description),
                                      QString::fromLatin1(s.valueName));
    return options;
}

QString functionOptionsHelp()
{
    return QStringLiteral(
        "Values are checked as the device page's entries check them before anything is\n"
        "sent: voltages within the supply's voltage limits, currents within its current\n"
        "limits, 3 decimals (more are rounded as the page rounds them), end charge 0 to\n"
        "999999 Ah, end time 0 to 360000 s, list 1 to the supply's number of list files.\n"
        "Settings not given keep the values the supply holds.");
}

bool FunctionSettings::parseName(const QString &name, int &code)
{
    const QString n = name.toLower();
    // The match ignores case, so "VI" and "Seq" are taken. An unknown name sets code to -1 and
    // returns false.
    code = n == QLatin1String("vi") ? 0 : n == QLatin1String("seq") ? 3 : n == QLatin1String("char") ? 4 : -1;
    return code >= 0;
}

int FunctionSettings::parse(const Context &ctx, const CommandArgs &args, int functionCode)
{
    code = functionCode;
    // Resets charge, so CHAR fields not given stay zero until complete fills them. given is not
    // cleared here, so bits from an earlier parse on the same object remain.
    charge = ST_CharParam();
    for (const OptionSpec &s : specs) {
        const QString option = QString::fromLatin1(s.name);
        if (!args.isSet(option))
            continue;
        // Checked before the value is read, so "--list 2" with vi is a usage error even though 2
        // is a valid number.
        if (!(allowedOptions(code) & s.bit))
            return args.usage(ctx, QStringLiteral("--%1 is not a setting of %2").arg(option, name()));
        const QString text = args.value(option);
        double value = 0;
        qint64 whole = 0;
        // The list number and the end time are whole numbers. All other options are decimals.
        const bool integral = s.bit == GList || s.bit == GStopTime;
        if (integral ? !parseInteger(text, whole) : !parseNumber(text, value))
            return args.usage(ctx, QStringLiteral("--%1 needs %2, not \"%3\"")
                                       .arg(option, QLatin1String(integral ? "a whole number" : "a number"), text));
        // Both whole-number values are stored as 32-bit ints, so negatives and anything above
        // qint32's maximum are refused here. Example: --stop-time 3000000000 fails at this point.
        // Finer limits come later, in complete.
        if (integral && (whole < 0 || whole > std::numeric_limits<qint32>::max()))
            return args.usage(ctx, QStringLiteral("--%1 %2 is out of range").arg(option, text));
        given |= s.bit;
        switch (s.bit) {
        // The value fills both the VI field and the CHAR charge field. Only the one matching code
        // is used afterwards.
        case GVoltage: voltage = float(value), charge.chargVol = float(value); break;
        case GCurrent: current = float(value), charge.chargCur = float(value); break;
        case GList: list = int(whole); break;
        case GStopVoltage: charge.chargStopVol = float(value); break;
        case GStopCurrent: charge.chargStopCur = float(value); break;
        case GStopCharge: charge.chargStopQua = float(value); break;
        case GStopTime: charge.chargStopTime = qint32(whole); break;
        default: break;
        }
    }
    // -1 means go on. Every other return comes from args.usage.
    return -1;
}

int FunctionSettings::refuseRange(SupplySession &supply, const char *what, const QString &value, double min,
                                  double max, const char *unit) const
{
    // Builds "what value unit is outside the range min to max unit; nothing was sent" and returns
    // supply.refuse's status, which complete passes up.
    return supply.refuse(QStringLiteral("%1 %2 %3 is outside the range %4 to %5 %3; nothing was sent")
                             .arg(QLatin1String(what), value, QLatin1String(unit), numberText(min),
                                  numberText(max)));
}

int FunctionSettings::complete(SupplySession &supply)
{
    DevDriver_KLV2400 &driver = supply.driver();
    const ST_DevInfo &limits = supply.limits();
    // VI and CHAR both use the test functions' decimals, so their set points are checked and
    // rounded alike.
    const Range volts = entryrules::voltageRange(limits, entryrules::TestDecimals);
    const Range amps = entryrules::currentRange(limits, entryrules::TestDecimals);
    // A value as the page's spin box holds it: rounded to its decimals.
    const auto check = [&](const char *what, float &value, const Range &range, const char *unit) {
        // Range checking happens before rounding. The value is then replaced by its rounded form,
        // which is what write sends and describe shows.
        if (!range.accepts(value))
            return refuseRange(supply, what, numberText(value), range.min, range.max, unit);
        value = float(range.rounded(value));
        return -1;
    };
    // Statuses are 0 or more and -1 means go on. Each "(status = check(...)) >= 0" therefore stops
    // at the first refusal.
    int status = -1;
    if (code == 0) {
        float heldVoltage = 0, heldCurrent = 0;
        // The supply is read only when at least one VI value is missing. With both given, nothing
        // is read.
        if ((given & ViOptions) != ViOptions && !driver.readVIParam(heldVoltage, heldCurrent))
            return supply.fail(QStringLiteral("cannot read the VI settings"));
        // Example: with only --voltage 12 given, voltage stays 12 and current takes the held
        // value.
        voltage = given & GVoltage ? voltage : heldVoltage;
        current = given & GCurrent ? current : heldCurrent;
        if ((status = check("voltage", voltage, volts, "V")) >= 0 || (status = check("current", current, amps, "A")) >= 0)
            return status;
    } else if (code == 3) {
        // Without --list, the supply's current SEQ list number is read and then checked like a
        // given one.
        if (!(given & GList) && !driver.readSEQFileNumber(list))
            return supply.fail(QStringLiteral("cannot read the SEQ list number"));
        const int files = entryrules::listFileChoices(limits);
        // Example: if listFileChoices gives 10, lists 1 to 10 pass. "--list 0" passes parse but is
        // refused here.
        if (list < 1 || list > files)
            return supply.refuse(QStringLiteral("list %1 is not one of the supply's list files 1 to %2; nothing was sent")
                                     .arg(list)
                                     .arg(files));
    } else {
        ST_CharParam held;
        // One read fills all held CHAR values. It is skipped only when all six options were given.
        if ((given & CharOptions) != CharOptions && !driver.readCHARParam(held))
            return supply.fail(QStringLiteral("cannot read the CHAR settings"));
        // A generic lambda, so the same code keeps both the float fields and the qint32 end time.
        const auto keep = [&](int bit, auto &value, auto heldValue) {
            if (!(given & bit))
                value = heldValue;
        };
        keep(GVoltage, charge.chargVol, held.chargVol);
        keep(GCurrent, charge.chargCur, held.chargCur);
        keep(GStopVoltage, charge.chargStopVol, held.chargStopVol);
        keep(GStopCurrent, charge.chargStopCur, held.chargStopCur);
        keep(GStopCharge, charge.chargStopQua, held.chargStopQua);
        keep(GStopTime, charge.chargStopTime, held.chargStopTime);
        // Values are checked in this order, and the first failure is the one reported. The end
        // voltage and end current share the set-point ranges, while end charge uses the fixed
        // ChargeStopCharge range.
        if ((status = check("charge voltage", charge.chargVol, volts, "V")) >= 0
            || (status = check("charge current", charge.chargCur, amps, "A")) >= 0
            || (status = check("end voltage", charge.chargStopVol, volts, "V")) >= 0
            || (status = check("end current", charge.chargStopCur, amps, "A")) >= 0
            || (status = check("end charge", charge.chargStopQua, entryrules::ChargeStopCharge, "Ah")) >= 0)
            return status;
        // The end time is an integer, so it is compared directly and not rounded.
        if (charge.chargStopTime < 0 || charge.chargStopTime > entryrules::ChargeStopTimeMax)
            return refuseRange(supply, "end time", QString::number(charge.chargStopTime), 0, entryrules::ChargeStopTimeMax, "s");
    }
    return -1;
}

int FunctionSettings::write(SupplySession &supply) const
{
    DevDriver_KLV2400 &driver = supply.driver();
    // One driver call per function. For SEQ this only selects the list number.
    const bool ok = code == 0 ? driver.writeVIParam(voltage, current)
                  : code == 3 ? driver.setSEQFileNumber(list)
                              : driver.writeCHARParam(charge);
    if (!ok)
        return supply.fail(QStringLiteral("writing the %1 settings failed").arg(name()));
    // Logged only after a successful write, with the values as checked and rounded.
    supply.console.log(supply.ip, QStringLiteral("%1 settings written: %2").arg(name(), describe()));
    return Done;
}

JsonLine &FunctionSettings::describe(JsonLine &json) const
{
    json.add("function", name());
    if (code == 0)
        json.add("voltage_v", voltage).add("current_a", current);
    else if (code == 3)
        json.add("list", list);
    else
        json.add("voltage_v", charge.chargVol)
            .add("current_a", charge.chargCur)
            .add("stop_voltage_v", charge.chargStopVol)
            .add("stop_current_a", charge.chargStopCur)
            .add("stop_charge_ah", charge.chargStopQua)
            .add("stop_time_s", charge.chargStopTime);
    return json;
}

QString FunctionSettings::describe() const
{
    // Example: VI at 12 V and 1.5 A gives "12 V, 1.5 A".
    if (code == 0)
        return QStringLiteral("%1 V, %2 A").arg(numberText(voltage), numberText(current));
    if (code == 3)
        return QStringLiteral("list %1").arg(list);
    return QStringLiteral("%1 V, %2 A; ends at %3 V, %4 A, %5 Ah or %6 s")
        .arg(numberText(charge.chargVol), numberText(charge.chargCur), numberText(charge.chargStopVol),
             numberText(charge.chargStopCur), numberText(charge.chargStopQua))
        .arg(charge.chargStopTime);
}
