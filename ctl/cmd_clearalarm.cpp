// clear-alarm: clear a supply's present alarm, as the page's alarm button.
#include "command.h"
#include "commands.h"

#include "supplysession.h"

namespace {

const CommandHelp help = {
    "clear-alarm", "IP",
    "Clear a supply's present alarm.",
    "Writes the clear-alarm register over Modbus TCP, as the device page's alarm button\n"
    "does; status shows whether the alarm has gone.\n"
    "Exit status: 0 done, 1 the supply refused, 3 no connection, 2 usage.",
    "  klv2400ctl clear-alarm 192.168.1.10\n",
};

} // namespace

int runClearAlarm(const Context &ctx)
{
    // The command takes no options beyond the common ones.
    CommandArgs args(help, {});
    QString ip;
    // Exactly one positional argument, the IP. A status of 0 or more means stop with it, and -1
    // means go on.
    if (const int status = args.parse(ctx, 1, 1, ip); status >= 0)
        return status;
    SupplySession supply(ip, ctx.console);
    // open() reports a failed connection itself and returns the exit status for it.
    if (const int status = supply.open(); status != Done)
        return status;
    // fail() reports the message for this supply and returns the exit status to end with.
    if (!supply.driver().clearAlarm())
        return supply.fail(QStringLiteral("clearing the alarm failed"));
    ctx.console.log(ip, QStringLiteral("alarm cleared"));
    // Gives both the JSON form and the text form; the console prints the one its mode asks for.
    ctx.console.result(JsonLine().add("type", "clear_alarm").add("ip", ip), QStringLiteral("%1  alarm cleared").arg(ip));
    return Done;
}
