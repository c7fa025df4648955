// list: a stored list file (sequence) as CSV, read or written.
#include "command.h"
#include "commands.h"

#include "entryrules.h"
#include "listcsv.h"
#include "supplysession.h"

#include <QFile>

namespace {

const CommandHelp help = {
    "list", "IP get N [--out FILE] | IP put N FILE",
    "Read or write a stored list file (a SEQ sequence) as CSV.",
    "get reads list file N, as the list editor loads it, and prints it as CSV (or writes\n"
    "it to --out FILE). put reads FILE (\"-\" for standard input), checks it with the list\n"
    "editor's rules and writes it with the editor's transactions (steps, then store, then\n"
    "the name). The CSV:\n"
    "  name,cycles,link\n"
    "  CHARGE1,3,0\n"
    "  voltage,current,delay\n"
    "  12,1.5,10            one row per step: V, A, seconds\n"
    "Rules: N and link within the supply's list files (link 0: none), 1 to the supply's\n"
    "steps per file, cycles 0 to 60000, name at most 19 of A-Z a-z 0-9 `~!@#$%^&*()_-+=<>,./\\\n"
    "(quote a name holding a comma), voltages and currents within the supply's limits,\n"
    "delays 0.001 to 86400 s. A supply without file names stores the steps anyway and\n"
    "put warns on standard error.\n"
    "Exit status: 0 done, 1 the supply refused, 2 usage, a missing or malformed file or a\n"
    "value out of range (nothing written), 3 no connection.",
    "  klv2400ctl list 192.168.1.10 get 1\n"
    "  klv2400ctl list 192.168.1.10 get 3 --out seq3.csv\n"
    "  klv2400ctl list 192.168.1.10 put 3 seq3.csv\n",
};

// Steps become a nested array of objects holding voltage, current and delay.
JsonLine listJson(const QString &ip, int number, const ST_ListFile &file)
{
    QList<JsonLine> steps;
    for (const ST_ListStep &s : file.steps)
        steps << JsonLine().add("voltage_v", s.voltage).add("current_a", s.current).add("delay_s", s.delay);
    JsonLine json;
    json.add("type", "list").add("ip", ip).add("number", number).add("name", file.fileName);
    json.add("cycles", file.cycleTimes).add("link", file.linkListNumber).add("steps", steps);
    return json;
}

// The list editor's rules, with the supply's limits.
int checkRules(SupplySession &supply, int number, const ST_ListFile &file)
{
    const ST_DevInfo &limits = supply.limits();
    // The number of list files and steps per file come from this supply's limits, not from the
    // fixed maximum used when parsing.
    const int files = entryrules::listFileChoices(limits);
    const int stepMax = entryrules::listStepChoices(limits);
    // The voltage and current ranges are the supply's limits at the test entry precision.
    const entryrules::Range volts = entryrules::voltageRange(limits, entryrules::TestDecimals);
    const entryrules::Range amps = entryrules::currentRange(limits, entryrules::TestDecimals);
    const QString nothing = QStringLiteral("; nothing was written");
    if (number < 1 || number > files)
        return supply.refuse(QStringLiteral("list file %1 is not one of 1 to %2").arg(number).arg(files) + nothing);
    if (!entryrules::acceptsListFileName(file.fileName))
        return supply.refuse(QStringLiteral("the name \"%1\" is not allowed").arg(file.fileName) + nothing);
    if (file.cycleTimes < 0 || file.cycleTimes > entryrules::ListCyclesMax)
        return supply.refuse(QStringLiteral("cycles %1 is outside 0 to %2").arg(file.cycleTimes)
                                 .arg(entryrules::ListCyclesMax) + nothing);
    // A link of 0 means no link, so the range starts at 0 while the file number starts at 1.
    if (file.linkListNumber < 0 || file.linkListNumber > files)
        return supply.refuse(QStringLiteral("link %1 is outside 0 to %2").arg(file.linkListNumber).arg(files)
                             + nothing);
    // An empty list is refused, as is one longer than the supply's step maximum.
    if (file.steps.isEmpty() || file.steps.size() > stepMax)
        return supply.refuse(QStringLiteral("%1 steps; the supply takes 1 to %2").arg(file.steps.size()).arg(stepMax)
                             + nothing);
    for (int i = 0; i < file.steps.size(); ++i) {
        const ST_ListStep &s = file.steps.at(i);
        // Numbers steps from 1. For example, a second step at 80 V on a 0 to 60 V supply reads
        // "step 2: voltage 80 V is outside 0 to 60 V; nothing was written".
        const auto refuse = [&](const char *what, float value, const entryrules::Range &r, const char *unit) {
            return supply.refuse(QStringLiteral("step %1: %2 %3 %4 is outside %5 to %6 %4")
                                     .arg(i + 1)
                                     .arg(QLatin1String(what), numberText(value), QLatin1String(unit),
                                          numberText(r.min), numberText(r.max))
                                 + nothing);
        };
        if (!volts.accepts(s.voltage))
            return refuse("voltage", s.voltage, volts, "V");
        if (!amps.accepts(s.current))
            return refuse("current", s.current, amps, "A");
        if (!entryrules::ListStepDelay.accepts(s.delay))
            return refuse("delay", s.delay, entryrules::ListStepDelay, "s");
    }
    // All rules pass.
    return -1;
}

// Returns -1 with file filled in, or else a usage status (2), as the help says for a missing,
// oversized or malformed file.
int readCsv(const CommandArgs &args, const Context &ctx, const QString &path, ST_ListFile &file)
{
    QFile in;
    // "-" reads standard input; any other path is opened as a file.
    const bool opened = path == QLatin1String("-") ? in.open(stdin, QIODevice::ReadOnly)
                                                    : (in.setFileName(path), in.open(QIODevice::ReadOnly));
    if (!opened)
        return args.usage(ctx, QStringLiteral("cannot read \"%1\": %2").arg(path, in.errorString()));
    // Reads one byte past the cap, so a larger input is detected without reading all of it.
    const QByteArray bytes = in.read(listcsv::MaxFileBytes + 1);
    if (bytes.size() > listcsv::MaxFileBytes)
        return args.usage(ctx, QStringLiteral("\"%1\" is larger than %2 bytes").arg(path).arg(listcsv::MaxFileBytes));
    QString error;
    // parse fills file and sets error on failure; the message is prefixed with the path.
    if (!listcsv::parse(bytes, file, error))
        return args.usage(ctx, QStringLiteral("\"%1\" %2").arg(path, error));
    return -1;
}

int get(const Context &ctx, const CommandArgs &args, SupplySession &supply, int number)
{
    // The number was bounded only loosely when parsing. Here it is checked against this supply's
    // count before anything is read.
    const int files = entryrules::listFileChoices(supply.limits());
    if (number < 1 || number > files)
        return supply.refuse(QStringLiteral("list file %1 is not one of 1 to %2").arg(number).arg(files));
    ST_ListFile file;
    if (!supply.driver().readListFile(number, file))
        return supply.fail(QStringLiteral("reading list file %1 failed").arg(number));
    const QByteArray csv = listcsv::format(file);
    if (args.isSet(QStringLiteral("out"))) {
        QFile out(args.value(QStringLiteral("out")));
        // Open, a complete write and flush must all succeed; otherwise the command fails with
        // Failed and reports the file's error.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(csv) != csv.size() || !out.flush())
            return ctx.console.error(supply.ip, QStringLiteral("cannot write \"%1\": %2")
                                                     .arg(out.fileName(), out.errorString()), Failed);
        ctx.console.result(listJson(supply.ip, number, file),
                           QStringLiteral("%1  list file %2 (%3 steps) saved to %4")
                               .arg(supply.ip).arg(number).arg(file.steps.size()).arg(out.fileName()));
    } else if (ctx.console.jsonMode()) {
        ctx.console.result(listJson(supply.ip, number, file), QString());
    } else {
        ctx.console.text(QString::fromUtf8(csv));
    }
    return Done;
}

int put(const Context &ctx, SupplySession &supply, int number, const ST_ListFile &file)
{
    // Checked before any write, so a refused file leaves the supply untouched.
    if (const int status = checkRules(supply, number, file); status >= 0)
        return status;
    // The driver clears this when the supply keeps no file names; the steps are then stored
    // anyway.
    bool nameWritten = true;
    if (!supply.driver().writeListFile(number, file, nameWritten))
        return supply.fail(QStringLiteral("writing list file %1 failed").arg(number));
    ctx.console.log(supply.ip, QStringLiteral("list file %1 written (%2 steps)").arg(number).arg(file.steps.size()));
    // An unwritten name is only a warning, and the exit status stays Done.
    if (!nameWritten)
        ctx.console.warning(supply.ip, QStringLiteral("list file %1 stored, but the supply does not keep file names "
                                                      "(its firmware is too old)").arg(number));
    JsonLine json = listJson(supply.ip, number, file);
    // Lets JSON consumers see whether the name was kept.
    json.add("name_written", nameWritten);
    ctx.console.result(json, QStringLiteral("%1  list file %2 written (%3 steps)")
                                 .arg(supply.ip).arg(number).arg(file.steps.size()));
    return Done;
}

} // namespace

int runList(const Context &ctx)
{
    CommandArgs args(help, {QCommandLineOption(QStringLiteral("out"), QStringLiteral("get: write the CSV to FILE."),
                                               QStringLiteral("FILE"))});
    QString ip;
    // Three or four positionals with the IP first: IP get N, or IP put N FILE.
    if (const int status = args.parse(ctx, 3, 4, ip); status >= 0)
        return status;
    const QStringList pos = args.positional();
    const QString action = pos.at(1);
    qint64 number = 0;
    // A coarse bound before connecting. The supply's own file count is checked later, in get or in
    // checkRules.
    if (!parseInteger(pos.at(2), number) || number < 1 || number > entryrules::MaxListFileChoices)
        return args.usage(ctx, QStringLiteral("\"%1\" is not a list file number").arg(pos.at(2)));
    const bool isGet = action == QLatin1String("get");
    // get takes exactly 3 positionals and put takes exactly 4.
    if ((!isGet && action != QLatin1String("put")) || pos.size() != (isGet ? 3 : 4))
        return args.usage(ctx, QStringLiteral("usage: klv2400ctl list %1").arg(QLatin1String(help.syntax)));
    if (!isGet && args.isSet(QStringLiteral("out")))
        return args.usage(ctx, QStringLiteral("--out belongs to get"));
    ST_ListFile file;
    // The CSV is read and parsed before connecting, so a bad file fails without touching the
    // network.
    if (!isGet) {
        if (const int status = readCsv(args, ctx, pos.at(3), file); status >= 0)
            return status;
    }

    SupplySession supply(ip, ctx.console);
    if (const int status = supply.open(); status != Done)
        return status;
    // Both get and put need the limits for their range checks.
    if (const int status = supply.readLimits(); status != Done)
        return status;
    return isGet ? get(ctx, args, supply, int(number)) : put(ctx, supply, int(number), file);
}
