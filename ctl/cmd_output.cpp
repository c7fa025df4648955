// output: switch a supply's output, as the page's start and stop buttons.
#include "command.h"
#include "commands.h"

#include "supplysession.h"

namespace {

const CommandHelp help = {
    "output", "IP on|off",
    "Switch a supply's output on or off.",
    "Writes the output register over Modbus TCP, as the device page's start and stop\n"
    "buttons do. Nothing is recorded: use run or record for that.\n"
    "Exit status: 0 done, 1 the supply refused, 3 no connection, 2 usage.",
    "  klv2400ctl output 192.168.1.10 on\n"
    "  klv2400ctl output 192.168.1.10 off --json\n",
};

} // namespace

int runOutput(const Context &ctx)
{
    CommandArgs args(help, {});
    QString ip;
    // Exactly two positionals: the IP and the wanted state.
    if (const int status = args.parse(ctx, 2, 2, ip); status >= 0)
        return status;
    const QString state = args.positional().at(1);
    // Only the lowercase words on and off are accepted.
    if (state != QLatin1String("on") && state != QLatin1String("off"))
        return args.usage(ctx, QStringLiteral("say on or off, not \"%1\"").arg(state));
    const bool on = state == QLatin1String("on");

    SupplySession supply(ip, ctx.console);
    if (const int status = supply.open(); status != Done)
        return status;
    // fail() reports this supply's failure and gives the exit status to return.
    if (!supply.driver().setOutput(on))
        return supply.fail(QStringLiteral("switching the output %1 failed").arg(state));
    ctx.console.log(ip, QStringLiteral("output %1").arg(state));
    // The JSON carries a boolean output_on, while the text repeats the word given.
    ctx.console.result(JsonLine().add("type", "output").add("ip", ip).add("output_on", on),
                       QStringLiteral("%1  output %2").arg(ip, state));
    return Done;
}
