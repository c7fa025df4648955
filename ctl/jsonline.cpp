/*
 * Builds one JSON object as text. key adds a separating comma when needed and the quoted key, each
 * add appends its value, and text wraps the body in braces. Strings are escaped byte by byte over
 * their UTF-8 form. Numbers use std::to_chars, which gives the shortest text that reads back to
 * the same value of their own type.
 */
#include "jsonline.h"

#include <QList>

#include <charconv>
#include <cmath>

namespace {

QByteArray quoted(const QString &text)
{
    QByteArray out("\"");
    // Bytes of multibyte characters are 0x80 or above as quint8, so they pass through unchanged.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (quint8(c) < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(quint8(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

template <class T>
QByteArray shortest(T value)
{
    // JSON has no NaN or infinity.
    if (!std::isfinite(value))
        return "null";
    char text[64];
    // With no format argument, to_chars writes the shortest round-trip text for T. 64 characters
    // hold any double.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return QByteArray(text, int(result.ptr - text));
}

} // namespace

QByteArray shortestNumber(double value) { return shortest(value); }
QByteArray shortestNumber(float value) { return shortest(value); }

void JsonLine::key(const char *name)
{
    if (!body.isEmpty())
        body += ',';
    body += quoted(QString::fromUtf8(name)) + ':';
}

JsonLine &JsonLine::add(const char *name, const QString &value)
{
    key(name);
    body += quoted(value);
    return *this;
}

JsonLine &JsonLine::add(const char *name, bool value)
{
    key(name);
    body += value ? "true" : "false";
    return *this;
}

JsonLine &JsonLine::add(const char *name, qint64 value)
{
    key(name);
    body += QByteArray::number(value);
    return *this;
}

JsonLine &JsonLine::add(const char *name, double value)
{
    key(name);
    body += shortest(value);
    return *this;
}

JsonLine &JsonLine::add(const char *name, float value)
{
    key(name);
    body += shortest(value);
    return *this;
}

JsonLine &JsonLine::addNull(const char *name)
{
    key(name);
    body += "null";
    return *this;
}

JsonLine &JsonLine::add(const char *name, const QList<JsonLine> &objects)
{
    key(name);
    body += '[';
    for (int i = 0; i < objects.size(); ++i)
        body += (i ? "," : "") + objects.at(i).text();
    body += ']';
    return *this;
}
