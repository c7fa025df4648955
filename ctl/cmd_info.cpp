// info: what the device page reads from a supply when it connects.
#include "command.h"
#include "commands.h"

#include "discoveryframes.h"
#include "supplysession.h"
#include "udpquery.h"

namespace {

const CommandHelp help = {
    "info", "IP",
    "Show a supply's identity, limits, list files, test function and its settings.",
    "Asks the supply's identity over UDP (model, rating, manufacturer, device address;\n"
    "left empty when it does not answer within a second), then connects over Modbus TCP\n"
    "and reads what the device page reads: the limits, the number of list files and of\n"
    "steps per file, the selected test function, the VI settings, the SEQ list number\n"
    "and the CHAR settings.\n"
    "Exit status: 0 done, 1 a read failed, 3 no connection, 2 usage.",
    "  klv2400ctl info 192.168.1.10\n"
    "  klv2400ctl info 192.168.1.10 --json\n",
};

} // namespace

int runInfo(const Context &ctx)
{
    CommandArgs args(help, {});
    QString ip;
    if (const int status = args.parse(ctx, 1, 1, ip); status >= 0)
        return status;

    // The UDP identity query comes before the Modbus connection, with the 1000 ms wait from the
    // help. A missing reply leaves identity unset instead of failing the command.
    const std::optional<DeviceIdentity> identity =
        parseIdentityReply(askOverUdp({{ip, discoveryRequest()}}, 81, 1000, ctx.interrupt).value(ip));
    SupplySession supply(ip, ctx.console);
    // A connection failure returns here, so nothing is printed for an unreachable supply.
    if (const int status = supply.open(); status != Done)
        return status;
    // The limits are needed both for the report and for the ST_DevInfo read below.
    if (const int status = supply.readLimits(); status != Done)
        return status;
    DevDriver_KLV2400 &driver = supply.driver();
    int code = 0, seqList = 0;
    float viVoltage = 0, viCurrent = 0;
    ST_CharParam charge;
    // Each read ends the command at its first failure, and nothing of the report is printed.
    if (!driver.readTestFunc(code))
        return supply.fail(QStringLiteral("cannot read the test function"));
    if (!driver.readVIParam(viVoltage, viCurrent))
        return supply.fail(QStringLiteral("cannot read the VI settings"));
    if (!driver.readCHARParam(charge))
        return supply.fail(QStringLiteral("cannot read the CHAR settings"));
    if (!driver.readSEQFileNumber(seqList))
        return supply.fail(QStringLiteral("cannot read the SEQ list number"));

    const ST_DevInfo &l = supply.limits();
    JsonLine json;
    json.add("type", "info").add("ip", ip);
    if (identity) {
        json.add("device_address", int(identity->devAddr)).add("model", identity->model);
        json.add("rating", identity->rating).add("manufacturer", identity->manufacturer);
    } else {
        // Keeps the identity keys in the JSON as nulls, so consumers see the same fields whether
        // or not UDP answered.
        json.addNull("device_address").addNull("model").addNull("rating").addNull("manufacturer");
    }
    json.add("voltage_min_v", l.voltageMin).add("voltage_max_v", l.voltageMax);
    json.add("current_min_a", l.currentMin).add("current_max_a", l.currentMax);
    json.add("power_min_w", l.powerMin).add("power_max_w", l.powerMax);
    json.add("list_file_count", qint64(l.listFileCount)).add("list_step_max", qint64(l.listStepMax));
    // The display name for people, and the raw code for scripts.
    json.add("test_function", testFuncDisplayName(code)).add("test_function_code", code);
    json.add("vi_voltage_v", viVoltage).add("vi_current_a", viCurrent).add("seq_list", seqList);
    json.add("char_voltage_v", charge.chargVol).add("char_current_a", charge.chargCur);
    json.add("char_stop_voltage_v", charge.chargStopVol).add("char_stop_current_a", charge.chargStopCur);
    json.add("char_stop_charge_ah", charge.chargStopQua).add("char_stop_time_s", charge.chargStopTime);

    QStringList lines;
    lines << QStringLiteral("supply          %1").arg(ip);
    // The text line names UDP port 7000 when the identity is missing.
    if (identity)
        lines << QStringLiteral("identity        %1 / %2 / %3, device address %4")
                     .arg(identity->model, identity->rating, identity->manufacturer)
                     .arg(identity->devAddr);
    else
        lines << QStringLiteral("identity        (no reply on UDP port 7000)");
    // numberText formats every float value, while the list counts are printed as plain integers.
    lines << QStringLiteral("voltage         %1 to %2 V").arg(numberText(l.voltageMin), numberText(l.voltageMax))
          << QStringLiteral("current         %1 to %2 A").arg(numberText(l.currentMin), numberText(l.currentMax))
          << QStringLiteral("power           %1 to %2 W").arg(numberText(l.powerMin), numberText(l.powerMax))
          << QStringLiteral("list files      %1, up to %2 steps each").arg(l.listFileCount).arg(l.listStepMax)
          << QStringLiteral("test function   %1").arg(testFuncDisplayName(code))
          << QStringLiteral("VI              %1 V, %2 A").arg(numberText(viVoltage), numberText(viCurrent))
          << QStringLiteral("SEQ             list %1").arg(seqList)
          << QStringLiteral("CHAR            %1 V, %2 A; ends at %3 V, %4 A, %5 Ah or %6 s")
                 .arg(numberText(charge.chargVol), numberText(charge.chargCur), numberText(charge.chargStopVol),
                      numberText(charge.chargStopCur), numberText(charge.chargStopQua))
                 .arg(charge.chargStopTime);
    // One multi-line text block in text mode, or one JSON line in JSON mode.
    ctx.console.result(json, lines.join(QLatin1Char('\n')));
    return Done;
}
