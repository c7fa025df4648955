// settings: the supply's system and connection settings, as the settings
// dialog reads and writes them.
#include "command.h"
#include "commands.h"

#include "settingskeys.h"
#include "supplysession.h"

namespace {

// help.syntax is also reused in runSettings' own usage message.
const CommandHelp help = {
    "settings", "IP get | IP set KEY=VALUE...",
    "Read or write a supply's system and connection settings.",
    "get reads both groups, as the settings dialog does when it opens. set reads them\n"
    "too, changes the keys given, checks every value with the dialog's choices and\n"
    "ranges and then writes each group that has a changed key with the dialog's writes\n"
    "and commit (system first). Nothing is sent when a value is out of range. Keys not\n"
    "given are written back as the supply holds them. The sampling interval is the\n"
    "window's own setting: record and run take it as --interval.\n"
    "Exit status: 0 done, 1 the supply refused, 2 usage or a value out of range (nothing\n"
    "sent), 3 no connection.",
    "  klv2400ctl settings 192.168.1.10 get\n"
    "  klv2400ctl settings 192.168.1.10 get --json\n"
    "  klv2400ctl settings 192.168.1.10 set over_voltage_v=30 key_sound=off\n"
    "  klv2400ctl settings 192.168.1.10 set ip_address=192.168.1.20 gateway=192.168.1.1\n",
};

using settingskeys::Group;

// System settings are read first. A failure on either read returns the supply's fail status, and
// the connection settings are not read after the system read fails.
int readBoth(SupplySession &supply, settingskeys::Settings &s)
{
    if (!supply.driver().readSystemParam(s.system))
        return supply.fail(QStringLiteral("cannot read the system settings"));
    if (!supply.driver().readConnectParam(s.connection))
        return supply.fail(QStringLiteral("cannot read the connection settings"));
    return Done;
}

// Builds one result in two forms: a JSON line with every setting, and a text block of one "key =
// value" line per key in keys() order, with keys padded to 15 columns.
void print(const Context &ctx, const QString &ip, const settingskeys::Settings &s, const char *type)
{
    JsonLine json;
    json.add("type", type).add("ip", ip);
    settingskeys::addJson(json, s);
    QStringList lines;
    for (const QString &key : settingskeys::keys())
        lines << QStringLiteral("%1 = %2").arg(key.leftJustified(15), settingskeys::text(s, key));
    ctx.console.result(json, lines.join(QLatin1Char('\n')));
}

} // namespace

// Keys are checked before connecting, and values after the limits are read. Nothing is written
// until every value passes.
int runSettings(const Context &ctx)
{
    CommandArgs args(help, {});
    args.setMoreHelp(settingskeys::keysHelp());
    QString ip;
    // At least two positionals, the address and get or set. KEY=VALUE pairs follow with no upper
    // bound.
    if (const int status = args.parse(ctx, 2, -1, ip); status >= 0)
        return status;
    const QStringList pos = args.positional();
    const bool isGet = pos.at(1) == QLatin1String("get");
    // get takes nothing after it, and set needs at least one pair. For example, "set" alone or
    // "get key_sound=off" is a usage error.
    if ((!isGet && pos.at(1) != QLatin1String("set")) || (isGet && pos.size() != 2) || (!isGet && pos.size() < 3))
        return args.usage(ctx, QStringLiteral("usage: klv2400ctl settings %1").arg(QLatin1String(help.syntax)));
    // The keys are known before anything is sent; their values need the limits.
    QList<QPair<QString, QString>> pairs;
    // Indexed by int(Group). Each entry marks a group with at least one changed key, so only those
    // groups are written.
    bool groups[2] = {false, false};
    // Each pair is split at its first '=', so "over_voltage_v=3=0" gives the key "over_voltage_v"
    // and the value "3=0". A pair with no '=', an unknown key or a repeated key stops the command
    // before connecting.
    for (const QString &pair : pos.mid(2)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        const QString key = pair.left(eq);
        Group group;
        if (eq < 0 || !settingskeys::groupOf(key, group))
            return args.usage(ctx, QStringLiteral("\"%1\" is not KEY=VALUE with a known key").arg(pair));
        for (const auto &earlier : pairs) {
            if (earlier.first == key)
                return args.usage(ctx, QStringLiteral("%1 is given twice").arg(key));
        }
        groups[int(group)] = true;
        pairs.append({key, pair.mid(eq + 1)});
    }

    SupplySession supply(ip, ctx.console);
    if (const int status = supply.open(); status != Done)
        return status;
    settingskeys::Settings s;
    // Both groups are read even for set, so keys not given are written back with the values the
    // supply holds.
    if (const int status = readBoth(supply, s); status != Done)
        return status;
    if (isGet) {
        print(ctx, ip, s, "settings");
        return Done;
    }
    // Limits are needed only to check values, so get never reads them.
    if (const int status = supply.readLimits(); status != Done)
        return status;
    // Every value is assigned and checked before the first write. One bad value refuses the
    // command with nothing sent.
    for (const auto &pair : pairs) {
        QString error;
        if (!settingskeys::assign(s, pair.first, pair.second, supply.limits(), error))
            return supply.refuse(error + QStringLiteral("; nothing was sent"));
    }
    // The system group is written before the connection group. A failed system write returns
    // before the connection settings are touched.
    if (groups[int(Group::System)]) {
        if (!supply.driver().writeSystemParam(s.system))
            return supply.fail(QStringLiteral("writing the system settings failed"));
        ctx.console.log(ip, QStringLiteral("system settings written"));
    }
    if (groups[int(Group::Connection)]) {
        if (!supply.driver().writeConnectParam(s.connection))
            return supply.fail(QStringLiteral("writing the connection settings failed"));
        ctx.console.log(ip, QStringLiteral("connection settings written"));
    }
    // Prints the settings as written here, not as read back from the supply.
    print(ctx, ip, s, "settings_written");
    return Done;
}
