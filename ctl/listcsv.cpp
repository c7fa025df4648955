/*
 * Converts a stored list file to and from a small CSV. The layout is a "name,cycles,link" header,
 * one line with those three values, a "voltage,current,delay" header, then one line per step.
 * format writes that layout with numbers in shortest float form. parse checks both headers and
 * every field count and reports the first bad line by its 1-based number. It replaces the caller's
 * file only when every line has been read.
 */
#include "listcsv.h"

#include "jsonline.h"

#include <QStringList>

#include <cmath>

namespace listcsv {

namespace {

const char *const FileHeader = "name,cycles,link";
const char *const StepHeader = "voltage,current,delay";

QByteArray quotedName(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    // A name is quoted only when it holds a comma or a quote. Example: a"b becomes "a""b".
    if (!bytes.contains(',') && !bytes.contains('"'))
        return bytes;
    QByteArray quoted = bytes;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

// Splits one line into fields; a field may be quoted ("a,b" and "" for a
// quote inside). False for a quote left open or text after a closing one.
bool splitFields(const QByteArray &line, QList<QByteArray> &fields)
{
    fields.clear();
    QByteArray field;
    int i = 0;
    while (true) {
        field.clear();
        if (i < line.size() && line.at(i) == '"') {
            // Inside quotes a comma is literal and "" is one quote. Reaching the end of the line
            // means the quote was never closed.
            for (++i;; ++i) {
                if (i >= line.size())
                    return false;
                if (line.at(i) == '"') {
                    if (i + 1 < line.size() && line.at(i + 1) == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line.at(i);
            }
            // After a closing quote, only a comma or the end of the line may follow.
            if (i < line.size() && line.at(i) != ',')
                return false;
        } else {
            const int comma = line.indexOf(',', i);
            const int end = comma < 0 ? line.size() : comma;
            // Unquoted fields are trimmed. Quoted fields keep their spaces.
            field = line.mid(i, end - i).trimmed();
            i = end;
        }
        fields << field;
        // A trailing comma yields an empty last field. Example: "1,2," gives three fields, the
        // last one empty.
        if (i >= line.size())
            return true;
        ++i;   // the comma
    }
}

bool toNumber(const QByteArray &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

bool toInteger(const QByteArray &text, qint32 &value)
{
    bool ok = false;
    // Fails for text that is not a base-10 integer or does not fit an int.
    value = text.trimmed().toInt(&ok, 10);
    return ok;
}

} // namespace

QByteArray format(const ST_ListFile &file)
{
    QByteArray out = QByteArray(FileHeader) + '\n';
    out += quotedName(file.fileName) + ',' + QByteArray::number(file.cycleTimes) + ','
           + QByteArray::number(file.linkListNumber) + '\n';
    out += QByteArray(StepHeader) + '\n';
    for (const ST_ListStep &step : file.steps)
        out += shortestNumber(step.voltage) + ',' + shortestNumber(step.current) + ',' + shortestNumber(step.delay)
               + '\n';
    return out;
}

bool parse(const QByteArray &bytes, ST_ListFile &file, QString &error)
{
    // Both \n and \r\n line endings are accepted.
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // Trailing blank lines are dropped, so a final newline does not become an empty step line.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const auto fail = [&](int lineIndex, const QString &what) {
        error = QStringLiteral("line %1: %2").arg(lineIndex + 1).arg(what);
        return false;
    };
    if (lines.size() < 3)
        return fail(lines.size(), QStringLiteral("expected the lines \"%1\", the file's values and \"%2\"")
                                      .arg(QLatin1String(FileHeader), QLatin1String(StepHeader)));
    if (lines.at(0).trimmed() != FileHeader)
        return fail(0, QStringLiteral("expected \"%1\"").arg(QLatin1String(FileHeader)));
    if (lines.at(2).trimmed() != StepHeader)
        return fail(2, QStringLiteral("expected \"%1\"").arg(QLatin1String(StepHeader)));
    QList<QByteArray> fields;
    ST_ListFile parsed;
    if (!splitFields(lines.at(1), fields) || fields.size() != 3)
        return fail(1, QStringLiteral("expected three fields: name, cycles, link"));
    parsed.fileName = QString::fromUtf8(fields.at(0));
    if (!toInteger(fields.at(1), parsed.cycleTimes))
        return fail(1, QStringLiteral("cycles \"%1\" is not a whole number").arg(QString::fromUtf8(fields.at(1))));
    if (!toInteger(fields.at(2), parsed.linkListNumber))
        return fail(1, QStringLiteral("link \"%1\" is not a whole number").arg(QString::fromUtf8(fields.at(2))));
    // Zero step lines is allowed: a file with just the first three lines gives no steps.
    for (int i = 3; i < lines.size(); ++i) {
        if (!splitFields(lines.at(i), fields) || fields.size() != 3)
            return fail(i, QStringLiteral("expected three fields: voltage, current, delay"));
        double v = 0, c = 0, d = 0;
        if (!toNumber(fields.at(0), v) || !toNumber(fields.at(1), c) || !toNumber(fields.at(2), d))
            return fail(i, QStringLiteral("voltage, current and delay must be numbers"));
        // Values are parsed as double and narrowed to float, the type the steps hold.
        parsed.steps.append({float(v), float(c), float(d)});
    }
    // Assigned only here, so a failed parse leaves file unchanged.
    file = parsed;
    return true;
}

} // namespace listcsv
