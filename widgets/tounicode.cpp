#include "tounicode.h"

#include <QRawFont>
#include <QVector>

QHash<char16_t, char16_t> preferredCodePoints(const QString &text, const QRawFont &font)
{
    // Every BMP code point but the surrogates, in ascending order, so the
    // first one met for a glyph is the one Qt's writer picks.
    QString all;
    for (char32_t c = 0x20; c <= 0xFFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF)
            all.append(QChar(char16_t(c)));
    }
    const QVector<quint32> glyphs = font.glyphIndexesForString(all);
    QHash<quint32, char16_t> lowest;
    QHash<char16_t, quint32> glyphOf;
    for (int i = 0; i < all.size() && i < glyphs.size(); ++i) {
        if (glyphs[i] == 0)
            continue;
        glyphOf.insert(all[i].unicode(), glyphs[i]);
        if (!lowest.contains(glyphs[i]))
            lowest.insert(glyphs[i], all[i].unicode());
    }
    QHash<char16_t, char16_t> preferred;
    for (const QChar c : text) {
        const auto glyph = glyphOf.constFind(c.unicode());
        if (glyph == glyphOf.constEnd())
            continue;
        const char16_t first = lowest.value(*glyph);
        if (first != c.unicode())
            preferred.insert(first, c.unicode());
    }
    return preferred;
}

namespace {

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The <....> tokens of one line: where each starts and how long it is.
struct Token {
    int at, size;
};

QVector<Token> hexTokens(const QByteArray &pdf, int from, int to)
{
    QVector<Token> tokens;
    for (int i = from; i < to; ++i) {
        if (pdf[i] != '<')
            continue;
        int end = i + 1;
        while (end < to && isHex(pdf[end]))
            ++end;
        if (end < to && pdf[end] == '>')
            tokens.append({i + 1, end - i - 1});
        i = end;
    }
    return tokens;
}

bool rewrite(QByteArray &pdf, const Token &token, const QHash<char16_t, char16_t> &preferred)
{
    if (token.size != 4)
        return false;   // a surrogate pair or a longer string: never a glyph Qt shares
    bool ok = false;
    const auto code = char16_t(pdf.mid(token.at, 4).toUInt(&ok, 16));
    const auto to = preferred.constFind(code);
    if (!ok || to == preferred.constEnd())
        return false;
    const QByteArray hex = QByteArray::number(*to, 16).toUpper().rightJustified(4, '0');
    pdf.replace(token.at, 4, hex);
    return true;
}

} // namespace

int rewriteToUnicode(QByteArray &pdf, const QHash<char16_t, char16_t> &preferred)
{
    int changed = 0;
    for (const char *kind : {"bfchar", "bfrange"}) {
        const QByteArray begin = QByteArray("begin") + kind, end = QByteArray("end") + kind;
        for (int at = pdf.indexOf(begin); at >= 0; at = pdf.indexOf(begin, at + 1)) {
            const int stop = pdf.indexOf(end, at);
            if (stop < 0)
                break;
            for (int line = pdf.indexOf('\n', at) + 1; line > 0 && line < stop;) {
                int lineEnd = pdf.indexOf('\n', line);
                if (lineEnd < 0 || lineEnd > stop)
                    lineEnd = stop;
                const QVector<Token> t = hexTokens(pdf, line, lineEnd);
                // bfchar:  <glyph> <text>
                // bfrange: <first> <last> [<text> <text> ...]   or   <first> <last> <text>
                // The last form counts up from its text over a range of glyphs:
                // only a range of one glyph can be changed alone.
                const bool array = pdf.mid(line, lineEnd - line).contains('[');
                if (qstrcmp(kind, "bfchar") == 0 && t.size() == 2)
                    changed += rewrite(pdf, t[1], preferred);
                else if (array)
                    for (int i = 2; i < t.size(); ++i)
                        changed += rewrite(pdf, t[i], preferred);
                else if (t.size() == 3 && pdf.mid(t[0].at, t[0].size) == pdf.mid(t[1].at, t[1].size))
                    changed += rewrite(pdf, t[2], preferred);
                line = lineEnd + 1;
            }
            at = stop;
        }
    }
    return changed;
}
