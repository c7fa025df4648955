// status: the device card's status poll over UDP, for one or many supplies.
#include "command.h"
#include "commands.h"

#include "devicerecords.h"
#include "discoveryframes.h"
#include "interrupt.h"
#include "udpquery.h"

#include <QElapsedTimer>

namespace {

// Kept by reference in CommandArgs, so it is a namespace-scope constant that outlives it.
const CommandHelp help = {
    "status", "IP... [--watch SECONDS [--count N]] [--timeout SECONDS] [--device-address N]",
    "Read each supply's brief status over UDP, as the device cards do.",
    "For each supply, asks its identity (the search request, sent to it alone) to learn\n"
    "its device address, unless --device-address gives it, then sends the cards' status\n"
    "poll and prints the test function, the output state, the alarm and the measured\n"
    "voltage, current and power, one line per supply in the order given. All supplies\n"
    "are asked at once. With --watch the poll repeats every SECONDS until Ctrl-C or\n"
    "--count rounds. A supply that does not answer within --timeout is reported on\n"
    "standard error and the others are still printed.\n"
    "Exit status: 0 done, 3 a supply did not answer (in any round), 130 Ctrl-C ended\n"
    "--watch, 2 usage.",
    "  klv2400ctl status 192.168.1.10\n"
    "  klv2400ctl status 192.168.1.10 192.168.1.11 192.168.1.12 --json\n"
    "  klv2400ctl status 192.168.1.10 --watch 1 --count 60\n",
};

// rounds is 1 without --watch, -1 (no end) with --watch alone, or the N of --count. deviceAddress
// is copied to every supply when it is 0 or above.
struct Options {
    QStringList ips;
    double watchSeconds = 0;
    qint64 rounds = 1;
    int timeoutMs = 2000;
    int deviceAddress = -1;   // -1: ask each supply
};

// Returns -1 to go on, or the exit status after a usage message.
int parseOptions(const Context &ctx, const CommandArgs &args, Options &o)
{
    if (const int status = args.supplyIps(ctx, o.ips); status >= 0)
        return status;
    double seconds = 0;
    // --timeout always has a value, since its option default is "2", which gives 2000 ms. For
    // example, 0.5 gives 500 ms.
    if (!parseSeconds(args.value(QStringLiteral("timeout")), seconds))
        return args.usage(ctx, QStringLiteral("--timeout needs seconds above 0"));
    o.timeoutMs = int(seconds * 1000);
    if (args.isSet(QStringLiteral("watch"))) {
        if (!parseSeconds(args.value(QStringLiteral("watch")), o.watchSeconds))
            return args.usage(ctx, QStringLiteral("--watch needs seconds above 0"));
        // -1 makes runStatus loop until Ctrl-C, unless --count follows and replaces it.
        o.rounds = -1;
    }
    if (args.isSet(QStringLiteral("count"))) {
        // Read after --watch so N replaces the -1. --count without --watch, or below 1, is a usage
        // error.
        if (!args.isSet(QStringLiteral("watch")) || !parseInteger(args.value(QStringLiteral("count")), o.rounds)
            || o.rounds < 1)
            return args.usage(ctx, QStringLiteral("--count needs --watch and a number of rounds above 0"));
    }
    if (args.isSet(QStringLiteral("device-address"))) {
        qint64 address = 0;
        // Bounded to 0 to 255, so the quint8 cast in pollOnce keeps the value.
        if (!parseInteger(args.value(QStringLiteral("device-address")), address) || address < 0 || address > 255)
            return args.usage(ctx, QStringLiteral("--device-address needs 0 to 255"));
        o.deviceAddress = int(address);
    }
    return -1;
}

// The JSON gives alarm as null when alarmCode is 0, and the text shows "none". In the text, the
// address is padded to 15 columns and the function name to 4.
void printStatus(const Console &console, const QString &ip, int deviceAddress, const BriefStatus &s)
{
    const BriefStatusTexts texts = briefStatusTexts(s);
    JsonLine json;
    json.add("type", "status").add("ip", ip).add("device_address", deviceAddress);
    json.add("test_function", testFuncDisplayName(s.testFunc)).add("output_on", s.outputOn);
    json.add("alarm_code", s.alarmCode);
    s.alarmCode ? json.add("alarm", alarmDisplayName(s.alarmCode)) : json.addNull("alarm");
    json.add("voltage_v", s.voltage).add("current_a", s.current).add("power_w", s.power);
    console.result(json, QStringLiteral("%1  %2  output %3  alarm %4  %5 V  %6 A  %7 W")
                             .arg(ip.leftJustified(15), texts.testFunc.leftJustified(4),
                                  QLatin1String(s.outputOn ? "ON " : "OFF"),
                                  s.alarmCode ? alarmDisplayName(s.alarmCode) : QStringLiteral("none"),
                                  texts.voltage, texts.current, texts.power));
}

// Learns the device addresses still unknown. Supplies that do not answer
// are reported and left out.
int learnAddresses(const Context &ctx, const Options &o, QHash<QString, int> &addresses)
{
    // Only supplies without a known address get the search request. Addresses persist across
    // --watch rounds, so a later round asks again only the supplies that never answered.
    QHash<QString, QByteArray> requests;
    for (const QString &ip : o.ips) {
        if (!addresses.contains(ip))
            requests.insert(ip, discoveryRequest());
    }
    // All requests go out together, and replies are collected for up to timeoutMs, with the Ctrl-C
    // watch passed along.
    const QHash<QString, QByteArray> replies = askOverUdp(requests, 81, o.timeoutMs, ctx.interrupt);
    int status = Done;
    for (const QString &ip : o.ips) {
        // Once Ctrl-C is requested, missing replies are no longer reported as errors.
        if (!requests.contains(ip) || ctx.interrupt.requested())
            continue;
        // value() gives an empty array for a supply with no reply. Any supply whose reply does not
        // parse as an identity is reported and folded in as Unreachable.
        const std::optional<DeviceIdentity> identity = parseIdentityReply(replies.value(ip));
        if (identity)
            addresses.insert(ip, identity->devAddr);
        else
            status = worseStatus(status, ctx.console.error(ip, QStringLiteral("no identity reply on UDP port 7000 "
                                                                              "within the timeout"), Unreachable));
    }
    return status;
}

// One round: addresses first, then the status poll of every supply that has one. Both rounds'
// failures are combined into one status.
int pollOnce(const Context &ctx, const Options &o, QHash<QString, int> &addresses)
{
    int status = learnAddresses(ctx, o, addresses);
    QHash<QString, QByteArray> requests;
    for (const QString &ip : o.ips) {
        // Supplies still without an address are left out of this poll, since learnAddresses
        // already reported them.
        if (addresses.contains(ip))
            requests.insert(ip, statusRequest(quint8(addresses.value(ip))));
    }
    const QHash<QString, QByteArray> replies = askOverUdp(requests, 21, o.timeoutMs, ctx.interrupt);
    // Results are printed in the order given on the command line, whatever order the replies
    // arrived in.
    for (const QString &ip : o.ips) {
        if (!requests.contains(ip) || ctx.interrupt.requested())
            continue;
        if (const std::optional<BriefStatus> s = parseStatusReply(replies.value(ip)))
            printStatus(ctx.console, ip, addresses.value(ip), *s);
        else
            status = worseStatus(status, ctx.console.error(ip, QStringLiteral("no status reply on UDP port 7000 "
                                                                              "within the timeout"), Unreachable));
    }
    return status;
}

} // namespace

int runStatus(const Context &ctx)
{
    CommandArgs args(help, {
        QCommandLineOption(QStringLiteral("watch"), QStringLiteral("Poll again every SECONDS until Ctrl-C."),
                           QStringLiteral("SECONDS")),
        QCommandLineOption(QStringLiteral("count"), QStringLiteral("With --watch: stop after N rounds."),
                           QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("timeout"),
                           QStringLiteral("Seconds to wait for each supply's reply (default 2)."),
                           QStringLiteral("SECONDS"), QStringLiteral("2")),
        QCommandLineOption(QStringLiteral("device-address"),
                           QStringLiteral("The supplies' device address; skips asking their identity."),
                           QStringLiteral("N")),
    });
    if (const int status = args.parse(ctx, 1, -1); status >= 0)
        return status;
    Options o;
    if (const int status = parseOptions(ctx, args, o); status >= 0)
        return status;

    // With --device-address every supply starts with that address, so learnAddresses sends no
    // search request.
    QHash<QString, int> addresses;
    if (o.deviceAddress >= 0) {
        for (const QString &ip : o.ips)
            addresses.insert(ip, o.deviceAddress);
    }
    int status = Done;
    // With rounds -1 the condition is always true, and only Ctrl-C ends the loop.
    for (qint64 round = 0; o.rounds < 0 || round < o.rounds; ++round) {
        QElapsedTimer started;
        started.start();
        status = worseStatus(status, pollOnce(ctx, o, addresses));
        // Without --watch, rounds is 1, so the first round breaks here and watchSeconds (0) is
        // never waited.
        if (ctx.interrupt.requested() || round + 1 == o.rounds)
            break;
        // Waits out the rest of the period. For example, --watch 1 with a 300 ms round waits 700
        // ms, while a 2500 ms round waits 0, so rounds never overlap.
        ctx.interrupt.wait(int(qMax<qint64>(0, qint64(o.watchSeconds * 1000) - started.elapsed())));
        if (ctx.interrupt.requested())
            break;
    }
    // Interrupted is folded in when Ctrl-C ended the watch, along with any Unreachable from
    // earlier rounds.
    return worseStatus(status, ctx.interrupt.requested() ? Interrupted : Done);
}
