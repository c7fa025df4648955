/*
 * Formats and routes the tool's output. Results go to standard output, as a JSON object or a human
 * line. Errors and warnings go to standard error with the supply's address in front, and supply
 * interactions go to the application log through CAppLog. The json flag, fixed at construction,
 * decides whether result and error write JSON. usage never logs and never writes JSON. worseStatus
 * ranks exit statuses so that a command touching several supplies reports the most serious one.
 */
#include "console.h"

#include "capplog.h"

#include <cstdio>

namespace {

// Scripts read the lines as they come: each is flushed at once.
void writeLine(FILE *stream, const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// An empty ip drops the prefix, so a command-wide message reads "klv2400ctl: what" and not ":
// what".
QString withIp(const QString &ip, const QString &what)
{
    return ip.isEmpty() ? what : ip + QStringLiteral(": ") + what;
}

// This rank is used only for comparison. Interrupted ranks below Failed although its code 130 is
// larger, so the codes cannot be compared directly. Done and unknown values rank 0.
int severity(int status)
{
    switch (status) {
    case Lost: return 5;
    case Unreachable: return 4;
    case Failed: return 3;
    case Usage: return 2;
    case Interrupted: return 1;
    default: return 0;
    }
}

} // namespace

int worseStatus(int a, int b)
{
    // On a tie a is kept. Example: worseStatus(Interrupted, Failed) compares 1 with 3 and gives
    // Failed.
    return severity(b) > severity(a) ? b : a;
}

void Console::result(const JsonLine &object, const QString &human) const
{
    writeLine(stdout, json ? object.text() : human.toUtf8());
}

void Console::text(const QString &text) const
{
    QByteArray bytes = text.toUtf8();
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    writeLine(stdout, bytes);
}

int Console::error(const QString &ip, const QString &what, int status) const
{
    // The standard error line is written in both modes, so a script reading JSON from standard
    // output still leaves a readable error for people.
    writeLine(stderr, "klv2400ctl: " + withIp(ip, what).toUtf8());
    if (json) {
        JsonLine object;
        object.add("type", "error");
        // The ip key is always present, and null for a command-wide error, so readers need not
        // test for a missing key.
        ip.isEmpty() ? object.addNull("ip") : object.add("ip", ip);
        object.add("message", what).add("exit_status", status);
        writeLine(stdout, object.text());
    }
    CAppLog::instance()->writeLog(QStringLiteral("klv2400ctl: ") + withIp(ip, what), CAppLog::Error, false);
    return status;
}

int Console::usage(const QString &what) const
{
    writeLine(stderr, "klv2400ctl: " + what.toUtf8() + " (see klv2400ctl --help)");
    return Usage;
}

void Console::warning(const QString &ip, const QString &what) const
{
    writeLine(stderr, "klv2400ctl: warning: " + withIp(ip, what).toUtf8());
    CAppLog::instance()->writeLog(QStringLiteral("klv2400ctl: ") + withIp(ip, what), CAppLog::Warning, false);
}

void Console::log(const QString &ip, const QString &what) const
{
    CAppLog::instance()->writeLog(QStringLiteral("klv2400ctl: ") + withIp(ip, what), CAppLog::Info, false);
}
