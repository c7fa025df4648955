#pragma once

// One JSON object on one line, its fields in the order they were added, so
// that the tool's output reads the same way every time. Numbers are written
// in their shortest exact form; a number that is not finite becomes null.

#include <QByteArray>
#include <QString>

class JsonLine
{
public:
    JsonLine &add(const char *key, const QString &value);
    JsonLine &add(const char *key, const char *value) { return add(key, QString::fromUtf8(value)); }
    JsonLine &add(const char *key, bool value);
    JsonLine &add(const char *key, int value) { return add(key, qint64(value)); }
    JsonLine &add(const char *key, qint64 value);
    JsonLine &add(const char *key, double value);
    // A value the supply sent as a 32-bit float: its shortest form as a float,
    // so 12.3f reads 12.3 and not 12.300000190734863.
    JsonLine &add(const char *key, float value);
    JsonLine &addNull(const char *key);
    // An array of objects.
    JsonLine &add(const char *key, const QList<JsonLine> &objects);

    QByteArray text() const { return '{' + body + '}'; }

private:
    void key(const char *name);

    QByteArray body;
};

// The text of a number as JsonLine writes it; the human output uses it too.
QByteArray shortestNumber(double value);
QByteArray shortestNumber(float value);
inline QString numberText(double value) { return QString::fromLatin1(shortestNumber(value)); }
inline QString numberText(float value) { return QString::fromLatin1(shortestNumber(value)); }
