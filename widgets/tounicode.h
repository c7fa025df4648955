#pragma once

// Text extraction from the PDFs Qt writes (the manuals, the run report).
// Qt's PDF writer names each glyph in a font's ToUnicode table by the
// lowest code point the font maps to that glyph. CJK fonts give a Kangxi
// radical (U+2F64 "⽤") the glyph of the ideograph it stands for (U+7528
// "用"), so a search for "使用" in the PDF finds nothing. These functions
// put the characters a document is written in back into those tables.

#include <QByteArray>
#include <QHash>
#include <QString>

class QRawFont;

// For every code point the font draws with the glyph of a character used in
// text, that character: what a ToUnicode entry should read instead.
QHash<char16_t, char16_t> preferredCodePoints(const QString &text, const QRawFont &font);

// Rewrites the single-character entries of every ToUnicode table in pdf by
// the map. Each entry keeps its length (four hex digits), so the file's
// cross-reference offsets stay valid. Returns how many entries changed.
int rewriteToUnicode(QByteArray &pdf, const QHash<char16_t, char16_t> &preferred);
