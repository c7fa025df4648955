#pragma once

// What every command shares: its help text, parsing its arguments with the
// options every command takes (--json, --log-dir, --help), and reading
// addresses and numbers from them.

#include "console.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

class Interrupt;

// What a command is given: its arguments (the command word removed), where
// to print, and the Ctrl-C watch.
struct Context {
    QStringList args;
    const Console &console;
    Interrupt &interrupt;
};

struct CommandHelp {
    const char *name;       // "status"
    const char *syntax;     // "IP... [--watch SECONDS]"
    const char *summary;    // one line for the overview
    const char *details;    // what it does, exit statuses that apply
    const char *examples;   // lines of examples
};

class CommandArgs
{
public:
    CommandArgs(const CommandHelp &help, const QList<QCommandLineOption> &options);

    // Parses the arguments. Returns -1 to go on; otherwise the exit status
    // (Done after printing the help, Usage after a bad argument). minArgs
    // and maxArgs bound the positional arguments (maxArgs -1: no bound).
    int parse(const Context &ctx, int minArgs, int maxArgs);
    // The same for a command whose first argument is a supply's address.
    int parse(const Context &ctx, int minArgs, int maxArgs, QString &ip);

    bool isSet(const QString &name) const { return parser.isSet(name); }
    QString value(const QString &name) const { return parser.value(name); }
    QStringList positional() const { return parser.positionalArguments(); }
    // The supply address at positional argument index: -1 when it is one,
    // else Usage after saying so.
    int supplyIp(const Context &ctx, int index, QString &ip) const;
    // Every positional argument as a supply address, each once.
    int supplyIps(const Context &ctx, QStringList &ips) const;
    // A usage error of this command.
    int usage(const Context &ctx, const QString &what) const;

    QString helpText() const;
    // Text printed after the details (keys, value rules).
    void setMoreHelp(const QString &text) { moreHelp = text; }

private:
    const CommandHelp &help;
    QString moreHelp;
    QList<QCommandLineOption> options;
    QCommandLineParser parser;
};

// The options every command takes.
QList<QCommandLineOption> commonOptions();
QString commonOptionsHelp();

// A supply's address: four decimal octets, written back in plain form.
bool parseSupplyIp(const QString &text, QString &ip);
// Parsers of option values; false for malformed or non-finite text.
bool parseNumber(const QString &text, double &value);
bool parseInteger(const QString &text, qint64 &value);
// Seconds given to --timeout, --duration, --watch: above 0, at most 23
// days (the longest single timer).
constexpr double MaxSeconds = 2000000;
bool parseSeconds(const QString &text, double &seconds);
