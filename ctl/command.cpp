/*
 * Parses a command's arguments and formats its help, both shared by every command. CommandArgs
 * wraps a QCommandLineParser that holds the common options followed by the command's own. parse
 * returns -1 to go on or an exit status, and the ip overload reads positional 0 as an address only
 * after the general parse succeeds. helpText builds the help from the command's CommandHelp, the
 * optional extra help and the option list, wrapping descriptions with wrapped. The free functions
 * turn option text into addresses, numbers and seconds and leave the output untouched on failure.
 */
#include "command.h"

#include "devicerecords.h"

#include <cmath>

QList<QCommandLineOption> commonOptions()
{
    // "h" and "help" form one option, so isSet("help") is also true for -h.
    return {
        QCommandLineOption(QStringLiteral("json"), QStringLiteral("One JSON object per line on standard output.")),
        QCommandLineOption(QStringLiteral("log-dir"),
                           QStringLiteral("Folder of the daily log file (default: log under the working directory)."),
                           QStringLiteral("DIR")),
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")),
    };
}

QString commonOptionsHelp()
{
    return QStringLiteral(
        "  --json            one JSON object per line on standard output (fields: README,\n"
        "                    \"Scripts and automation\"); errors still go to standard error\n"
        "  --log-dir DIR     folder of the daily log KLV2400_Log_yyyyMMdd.txt\n"
        "                    (default: log under the working directory, as the window's)\n"
        "  -h, --help        this help\n");
}

// With ParseAsLongOptions a single-dash word such as "-json" is read as --json. The command's own
// options are kept separately so helpText lists only them under Options.
CommandArgs::CommandArgs(const CommandHelp &help, const QList<QCommandLineOption> &options)
    : help(help), options(options)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(commonOptions());
    parser.addOptions(options);
}

int CommandArgs::parse(const Context &ctx, int minArgs, int maxArgs)
{
    // QCommandLineParser takes the first element as the program name, so a name is put in front of
    // the arguments, which arrive without the command word.
    if (!parser.parse(QStringList{QStringLiteral("klv2400ctl")} + ctx.args))
        return ctx.console.usage(QStringLiteral("%1: %2").arg(QLatin1String(help.name), parser.errorText()));
    // Help is checked before the positional count, so "status --help" prints help without needing
    // an address.
    if (parser.isSet(QStringLiteral("help"))) {
        ctx.console.text(helpText());
        return Done;
    }
    const int count = parser.positionalArguments().size();
    // For example, settings passes 2 and -1, so one positional is too few and any higher count
    // passes.
    if (count < minArgs || (maxArgs >= 0 && count > maxArgs))
        return ctx.console.usage(QStringLiteral("usage: klv2400ctl %1 %2")
                                     .arg(QLatin1String(help.name), QLatin1String(help.syntax)));
    return -1;
}

namespace {

// Words to lines of at most 80 columns, the later ones indented.
QString wrapped(const QString &text, int indent)
{
    QString out, line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // With indent 26, a 50-character line and a 4-character word make 26+50+1+4 = 81, so the
        // word starts a new line indented 26 spaces. A word wider than the room still stands alone
        // on a line, because only a non-empty line is broken.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > 80) {
            out += line + QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return out + line;
}

} // namespace

int CommandArgs::supplyIp(const Context &ctx, int index, QString &ip) const
{
    // value() gives an empty string for an index past the end, which then fails as not an address.
    const QString text = positional().value(index);
    return parseSupplyIp(text, ip) ? -1 : usage(ctx, QStringLiteral("\"%1\" is not an IPv4 address").arg(text));
}

int CommandArgs::supplyIps(const Context &ctx, QStringList &ips) const
{
    for (int i = 0; i < positional().size(); ++i) {
        QString ip;
        if (const int status = supplyIp(ctx, i, ip); status >= 0)
            return status;
        // Duplicates are compared in the form parseSupplyIp writes back.
        if (ips.contains(ip))
            return usage(ctx, QStringLiteral("%1 is given twice").arg(ip));
        ips << ip;
    }
    return -1;
}

int CommandArgs::usage(const Context &ctx, const QString &what) const
{
    return ctx.console.usage(QLatin1String(help.name) + QStringLiteral(": ") + what);
}

int CommandArgs::parse(const Context &ctx, int minArgs, int maxArgs, QString &ip)
{
    const int status = parse(ctx, minArgs, maxArgs);
    // The address is read only when the general parse returned -1.
    return status >= 0 ? status : supplyIp(ctx, 0, ip);
}

QString CommandArgs::helpText() const
{
    QString text = QStringLiteral("Usage: klv2400ctl %1 %2\n\n%3\n\n%4\n")
                       .arg(QLatin1String(help.name), QLatin1String(help.syntax), QLatin1String(help.summary),
                            QLatin1String(help.details));
    if (!moreHelp.isEmpty())
        text += QLatin1Char('\n') + moreHelp + QLatin1Char('\n');
    if (!options.isEmpty()) {
        text += QStringLiteral("\nOptions:\n");
        for (const QCommandLineOption &option : options) {
            QString names = QStringLiteral("--") + option.names().join(QStringLiteral(", --"));
            if (!option.valueName().isEmpty())
                names += QLatin1Char(' ') + option.valueName();
            // Names are padded to 24 columns after a two-space indent, so descriptions start at
            // column 26, the same indent wrapped uses for their continuation lines.
            text += QStringLiteral("  %1%2\n").arg(names.leftJustified(24), wrapped(option.description(), 26));
        }
    }
    text += QStringLiteral("\nCommon options:\n") + commonOptionsHelp();
    text += QStringLiteral("\nExamples:\n%1").arg(QLatin1String(help.examples));
    return text;
}

bool parseSupplyIp(const QString &text, QString &ip)
{
    quint32 packed = 0;
    if (!ipTextToPacked(text, packed))
        return false;
    // Written back from the packed value, so the caller gets the plain four-octet form whatever
    // the input spelling.
    ip = packedToIpText(packed);
    return true;
}

bool parseNumber(const QString &text, double &value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);   // always "." as the decimal point
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool parseInteger(const QString &text, qint64 &value)
{
    bool ok = false;
    // toLongLong reports failure for text beyond the qint64 range, so overflow is refused rather
    // than clamped.
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return false;
    value = v;
    return true;
}

bool parseSeconds(const QString &text, double &seconds)
{
    double v = 0;
    // The accepted range is above 0 up to MaxSeconds inclusive. For example, "0" and "-1" fail,
    // and "2000000" passes.
    if (!parseNumber(text, v) || v <= 0 || v > MaxSeconds)
        return false;
    seconds = v;
    return true;
}
