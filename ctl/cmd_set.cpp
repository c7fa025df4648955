// set: a test function's settings, as the device page's setting buttons.
#include "command.h"
#include "commands.h"

#include "functionsettings.h"
#include "supplysession.h"

namespace {

// Kept by reference in CommandArgs, so this constant must outlive it, as a namespace-scope
// constant does.
const CommandHelp help = {
    "set", "IP vi|seq|char [SETTINGS] [--select]",
    "Write a test function's settings, checked against the supply's limits.",
    "The same transactions as the device page's setting buttons (VI: voltage and\n"
    "current, then commit; SEQ: the list number, then commit; CHAR: the six values, then\n"
    "commit). With --select the function also becomes the supply's test function first,\n"
    "as choosing it in the page's list does.\n"
    "Exit status: 0 done, 1 the supply refused, 2 usage or a value out of range (nothing\n"
    "sent), 3 no connection.",
    "  klv2400ctl set 192.168.1.10 vi --voltage 12 --current 1.5\n"
    "  klv2400ctl set 192.168.1.10 seq --list 3 --select\n"
    "  klv2400ctl set 192.168.1.10 char --voltage 14.4 --current 2 --stop-voltage 14.2 \\\n"
    "      --stop-current 0.1 --stop-charge 10 --stop-time 7200\n",
};

} // namespace

// Every argument and value is checked before anything is sent. Arguments are checked before
// connecting, and values against the supply's limits right after reading them.
int runSet(const Context &ctx)
{
    QList<QCommandLineOption> options = functionOptions();
    options << QCommandLineOption(QStringLiteral("select"), QStringLiteral("Also make it the supply's test function."));
    CommandArgs args(help, options);
    args.setMoreHelp(functionOptionsHelp());
    QString ip;
    // Exactly two positional arguments: the address at index 0, written into ip, and the function
    // name at index 1.
    if (const int status = args.parse(ctx, 2, 2, ip); status >= 0)
        return status;
    int code = 0;
    if (!FunctionSettings::parseName(args.positional().at(1), code))
        return args.usage(ctx, QStringLiteral("the function is vi, seq or char, not \"%1\"").arg(args.positional().at(1)));
    FunctionSettings settings;
    if (const int status = settings.parse(ctx, args, code); status >= 0)
        return status;
    // With no setting given there is nothing to write, so the command is refused before
    // connecting.
    if (!settings.anyGiven())
        return args.usage(ctx, QStringLiteral("nothing to set for %1").arg(settings.name()));

    SupplySession supply(ip, ctx.console);
    if (const int status = supply.open(); status != Done)
        return status;
    if (const int status = supply.readLimits(); status != Done)
        return status;
    // Runs before --select, so an out-of-range value leaves even the test function unchanged. It
    // returns -1 to go on, like the other parsers.
    if (const int status = settings.complete(supply); status >= 0)
        return status;
    if (args.isSet(QStringLiteral("select"))) {
        if (!supply.driver().setTestFunc(code))
            return supply.fail(QStringLiteral("selecting %1 failed").arg(settings.name()));
        ctx.console.log(ip, QStringLiteral("test function %1 selected").arg(settings.name()));
    }
    // Returns Done or the status of the step the supply refused.
    if (const int status = settings.write(supply); status != Done)
        return status;
    JsonLine json;
    json.add("type", "set").add("ip", ip);
    // describe(json) returns the same JsonLine, so "selected" follows the settings' own fields.
    settings.describe(json).add("selected", args.isSet(QStringLiteral("select")));
    ctx.console.result(json, QStringLiteral("%1  %2 set: %3").arg(ip, settings.name(), settings.describe()));
    return Done;
}
