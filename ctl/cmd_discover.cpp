// discover: the search broadcast and its replies, as the window's search.
#include "command.h"
#include "commands.h"

#include "adapterlist.h"
#include "devicesearch.h"
#include "interrupt.h"

#include <QSet>

namespace {

const CommandHelp help = {
    "discover", "[--interface NAME | --bind ADDRESS] [--timeout SECONDS]",
    "Find the KLV2400 supplies on the network with the search broadcast.",
    "Sends the search request to 255.255.255.255, UDP port 7000, from one local address\n"
    "and prints each KLV2400 that answers within the timeout (one line per supply;\n"
    "a supply answering twice is printed once). The address is the one of --bind, the\n"
    "first IPv4 address of --interface, or, without either, the one adapter that\n"
    "qualifies by the window's rule (up, running, broadcast and multicast, not a\n"
    "virtual machine's). When none or several qualify, the candidates are listed and\n"
    "nothing is sent (exit status 2).\n"
    "Exit status: 0 done (also when no supply answered), 1 the search could not be\n"
    "sent from that address, 2 usage.",
    "  klv2400ctl discover\n"
    "  klv2400ctl discover --interface eth0 --timeout 5\n"
    "  klv2400ctl discover --bind 192.168.1.20 --json\n",
};

// Describes one adapter candidate as a JSON line when several or none qualify.
JsonLine adapterJson(const QString &candidate)
{
    return JsonLine()
        .add("type", "adapter")
        .add("address", candidateAddress(candidate).toString())
        .add("interface", candidate.section(QLatin1Char('('), 1).chopped(1));
}

// The local address to search from, or the exit status when there is none.
int chooseAddress(const Context &ctx, const CommandArgs &args, QHostAddress &address)
{
    // Returns -1 once address is set; any other value is the exit status to stop with.
    const bool byInterface = args.isSet(QStringLiteral("interface"));
    const bool byBind = args.isSet(QStringLiteral("bind"));
    // The two ways of choosing are exclusive, and giving both is a usage error.
    if (byInterface && byBind)
        return args.usage(ctx, QStringLiteral("give --interface or --bind, not both"));
    if (byBind) {
        QString ip;
        // parseSupplyIp accepts only an IPv4 address, as the message says.
        if (!parseSupplyIp(args.value(QStringLiteral("bind")), ip))
            return args.usage(ctx, QStringLiteral("--bind needs an IPv4 address, not \"%1\"")
                                       .arg(args.value(QStringLiteral("bind"))));
        address = QHostAddress(ip);
        return -1;
    }
    const QList<AdapterInfo> adapters = systemAdapters();
    if (byInterface) {
        const QString name = args.value(QStringLiteral("interface"));
        // Takes the first IPv4 address of the first adapter with that exact name. A named adapter
        // without IPv4 falls through to the usage error.
        for (const AdapterInfo &adapter : adapters) {
            if (adapter.humanReadableName != name)
                continue;
            for (const QHostAddress &a : adapter.addresses) {
                if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                    address = a;
                    return -1;
                }
            }
        }
        return args.usage(ctx, QStringLiteral("no interface \"%1\" with an IPv4 address").arg(name));
    }
    // Without --bind or --interface, adapterCandidates applies the window's rule, and exactly one
    // candidate is needed.
    const QStringList candidates = adapterCandidates(adapters);
    if (candidates.size() == 1) {
        address = candidateAddress(candidates.first());
        return -1;
    }
    // With zero or several candidates, each one is listed as a result and nothing is sent.
    for (const QString &candidate : candidates)
        ctx.console.result(adapterJson(candidate), QStringLiteral("candidate: %1").arg(candidate));
    return args.usage(ctx, candidates.isEmpty()
                               ? QStringLiteral("no network adapter qualifies; choose an address with "
                                                "--bind ADDRESS or --interface NAME; nothing was sent")
                               : QStringLiteral("%1 network adapters qualify; choose one with "
                                                "--interface NAME or --bind ADDRESS; nothing was sent")
                                     .arg(candidates.size()));
}

void printSupply(const Console &console, const FoundSupply &found)
{
    const DeviceIdentity &id = found.identity;
    // leftJustified(15) pads the IP to the width of the longest dotted quad, so the text columns
    // line up.
    console.result(JsonLine()
                       .add("type", "supply")
                       .add("ip", found.ip)
                       .add("device_address", int(id.devAddr))
                       .add("model", id.model)
                       .add("rating", id.rating)
                       .add("manufacturer", id.manufacturer),
                   QStringLiteral("%1  device %2  %3  %4  %5")
                       .arg(found.ip.leftJustified(15))
                       .arg(id.devAddr)
                       .arg(id.model, id.rating, id.manufacturer));
}

} // namespace

int runDiscover(const Context &ctx)
{
    // The timeout option defaults to "2" seconds.
    CommandArgs args(help, {
        QCommandLineOption(QStringLiteral("interface"), QStringLiteral("Search from this interface's IPv4 address."),
                           QStringLiteral("NAME")),
        QCommandLineOption(QStringLiteral("bind"), QStringLiteral("Search from this local IPv4 address."),
                           QStringLiteral("ADDRESS")),
        QCommandLineOption(QStringLiteral("timeout"), QStringLiteral("Seconds to wait for replies (default 2)."),
                           QStringLiteral("SECONDS"), QStringLiteral("2")),
    });
    if (const int status = args.parse(ctx, 0, 0); status >= 0)
        return status;
    double seconds = 0;
    // parseSeconds rejects values that are not above 0.
    if (!parseSeconds(args.value(QStringLiteral("timeout")), seconds))
        return args.usage(ctx, QStringLiteral("--timeout needs seconds above 0"));
    QHostAddress address;
    // Usage problems end the command here, before any socket is opened.
    if (const int status = chooseAddress(ctx, args, address); status >= 0)
        return status;

    DeviceSearch search;
    QSet<QString> printed;
    // Connected before start(), so no reply batch is missed. takeReplies removes the replies it
    // returns.
    QObject::connect(&search, &DeviceSearch::readyRead, [&] {
        for (const FoundSupply &found : search.takeReplies()) {
            // The key pairs IP and device address. A second answer from the same pair is skipped,
            // while another device address at the same IP is printed.
            const QString key = found.ip + QLatin1Char('/') + QString::number(found.identity.devAddr);
            if (!printed.contains(key)) {
                printed.insert(key);
                printSupply(ctx.console, found);
            }
        }
    });
    ctx.console.log(QString(), QStringLiteral("search from %1").arg(address.toString()));
    // Failing to send from the chosen address exits with Failed.
    if (!search.start(address))
        return ctx.console.error(QString(), QStringLiteral("cannot send the search from %1").arg(address.toString()),
                                 Failed);
    // Waits for the timeout in milliseconds unless Ctrl-C ends it first.
    ctx.interrupt.wait(int(seconds * 1000));
    // Done even when no supply answered; only Ctrl-C changes the status.
    return ctx.interrupt.requested() ? Interrupted : Done;
}
