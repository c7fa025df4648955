/*
 * Splits the command line into the common options before the command word and the command's own
 * arguments. It handles --version, --help and "help COMMAND" itself. Any other word is looked up
 * in a fixed table, and that command's run function is called. The same table feeds the overview
 * help, so a new command needs one row here plus its declaration. Before the run, the log folder
 * is set from --log-dir wherever it appears, and an Interrupt is created. The Console and the
 * Interrupt live on dispatch's stack for the whole run and reach the command through the Context.
 */
#include "dispatcher.h"

#include "capplog.h"
#include "command.h"
#include "commands.h"
#include "interrupt.h"

namespace {

// One command: its word, the argument syntax and the one-line summary shown in the overview, and
// the function that runs it with the parsed Context.
struct Entry {
    const char *name;
    const char *syntax;
    const char *summary;
    int (*run)(const Context &);
};

const Entry commandTable[] = {
    {"discover", "[--interface NAME | --bind ADDRESS]", "find supplies with the search broadcast", runDiscover},
    {"status", "IP... [--watch SECONDS]", "output, alarm, V, A, W over UDP, once or repeatedly", runStatus},
    {"info", "IP", "identity, limits, list files, test function and its settings", runInfo},
    {"output", "IP on|off", "switch the output", runOutput},
    {"clear-alarm", "IP", "clear the present alarm", runClearAlarm},
    {"set", "IP vi|seq|char ...", "write a test function's settings, checked against the limits", runSet},
    {"record", "IP... [--duration S | --until-off]", "record samples to history files", runRecord},
    {"run", "IP --func vi|seq|char ...", "set a function, switch on, record until the run ends", runRun},
    {"list", "IP get|put N ...", "read or write a stored list file as CSV", runList},
    {"settings", "IP get | IP set KEY=VALUE...", "read or write the system and connection settings", runSettings},
};

QString overview()
{
    QString text = QStringLiteral(
        "Usage: klv2400ctl [--json] [--log-dir DIR] COMMAND [ARGUMENTS]\n\n"
        "Drives and records KLV2400 programmable DC power supplies from scripts: the same\n"
        "driver, checks and history files as the KLV2400 window, without a window.\n\n"
        "Commands:\n");
    // Each command takes two lines: "  name syntax", then the summary indented beneath it.
    for (const Entry &e : commandTable)
        text += QStringLiteral("  %1 %2\n      %3\n")
                    .arg(QLatin1String(e.name), QLatin1String(e.syntax), QLatin1String(e.summary));
    text += QStringLiteral(
                "\nklv2400ctl COMMAND --help shows a command's options and examples.\n\n"
                "Common options (before or after the command):\n")
            + commonOptionsHelp()
            + QStringLiteral(
                "  --version         the tool's version\n\n"
                "Exit status:\n"
                "  0    done\n"
                "  1    a supply refused or failed an operation\n"
                "  2    usage error (bad command, option, address, value or file); nothing was sent\n"
                "  3    a supply could not be reached\n"
                "  4    a supply was lost during a run\n"
                "  130  interrupted (Ctrl-C); runs are ended whole first\n"
                "When several apply, the first of 4, 3, 1, 130 in this order.\n"
                "Errors go to standard error, one line each, with the supply's address.\n\n"
                "Examples:\n"
                "  klv2400ctl discover\n"
                "  klv2400ctl status 192.168.1.10 192.168.1.11 --watch 1\n"
                "  klv2400ctl set 192.168.1.10 vi --voltage 12 --current 1.5\n"
                "  klv2400ctl output 192.168.1.10 on\n"
                "  klv2400ctl record 192.168.1.10 192.168.1.11 --duration 600\n"
                "  klv2400ctl --json run 192.168.1.10 --func char --voltage 14.4 --current 2 \\\n"
                "      --stop-voltage 14.2 --stop-current 0.1 --stop-charge 0 --stop-time 7200 --record\n");
    return text;
}

// The index of the command word: the first argument that is neither an
// option nor the value of --log-dir.
int commandIndex(const QStringList &args)
{
    // Starts at 1 to skip the program name. --log-dir also skips its value, so "--log-dir logs
    // status" finds "status" at index 3 and not "logs". The "--log-dir=DIR" form starts with '-'
    // and needs no skip.
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--log-dir") || args.at(i) == QLatin1String("-log-dir"))
            ++i;
        else if (!args.at(i).startsWith(QLatin1Char('-')))
            return i;
    }
    // -1 when nothing but options, or nothing at all, follows the program name.
    return -1;
}

} // namespace

int dispatch(const QStringList &arguments)
{
    QCommandLineParser global;
    // A single-dash word such as -json parses as a long option, matching the -log-dir spelling
    // that commandIndex accepts.
    global.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    global.addOptions(commonOptions());
    global.addOption(QCommandLineOption(QStringLiteral("version")));
    const int at = commandIndex(arguments);
    // before keeps the program name at index 0, where QCommandLineParser::parse expects it.
    const QStringList before = arguments.mid(0, at < 0 ? arguments.size() : at);
    QStringList rest = at < 0 ? QStringList() : arguments.mid(at + 1);
    const bool parsed = global.parse(before);
    // The common options may also follow the command.
    const Console console(global.isSet(QStringLiteral("json")) || rest.contains(QStringLiteral("--json")));
    if (!parsed)
        return console.usage(global.errorText());
    if (global.isSet(QStringLiteral("version"))) {
        console.text(QStringLiteral("klv2400ctl 1.3.3"));
        return Done;
    }
    if (at < 0 || global.isSet(QStringLiteral("help"))) {
        console.text(overview());
        // With no command word at all, the overview is shown but the exit status is Usage (2). An
        // explicit --help gives Done.
        return at < 0 && !global.isSet(QStringLiteral("help")) ? Usage : Done;
    }
    QString name = arguments.at(at);
    if (name == QLatin1String("help")) {   // "help COMMAND" is "COMMAND --help"
        if (rest.isEmpty()) {
            console.text(overview());
            return Done;
        }
        // The word after help becomes the command, and its remaining arguments are replaced by
        // --help alone. So "help set extra" shows set's help and ignores "extra".
        name = rest.takeFirst();
        rest = QStringList{QStringLiteral("--help")};
    }
    const Entry *entry = nullptr;
    // Scans the whole table. The names shown are distinct, so at most one entry matches.
    for (const Entry &e : commandTable)
        entry = name == QLatin1String(e.name) ? &e : entry;
    if (!entry)
        return console.usage(QStringLiteral("unknown command \"%1\"").arg(name));

    // --log-dir given after the command counts as well; the last one wins.
    QString logDir = global.value(QStringLiteral("log-dir"));
    // Stops one short of the end, so a trailing --log-dir with no value is ignored.
    for (int i = 0; i + 1 < rest.size(); ++i) {
        if (rest.at(i) == QLatin1String("--log-dir"))
            logDir = rest.at(i + 1);
    }
    for (const QString &a : rest) {
        // mid(10) strips the ten characters of "--log-dir=".
        if (a.startsWith(QLatin1String("--log-dir=")))
            logDir = a.mid(10);
    }
    // An empty value keeps CAppLog's default folder.
    if (!logDir.isEmpty())
        CAppLog::setLogFolder(logDir);

    // Created only now, so Ctrl-C during argument parsing keeps the default handling. Its
    // destructor runs when dispatch returns, which restores that default.
    Interrupt interrupt;
    const Context ctx{rest, console, interrupt};
    return entry->run(ctx);
}
