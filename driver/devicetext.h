#pragma once

// Texts written on Chinese Windows PCs: the supplies keep theirs (identity,
// list-file names) in the 8-bit code page of the PC that configured them,
// and older copies of the style sheet were saved in it too. On Windows
// device texts are read in the local code page; everything else is taken
// as UTF-8 when the bytes are valid UTF-8, and as GBK otherwise.

#include <QByteArray>
#include <QString>

// UTF-8 (a byte-order mark is dropped), or GBK when the bytes are not valid
// UTF-8; a sequence cut off at the end counts as invalid.
QString decodeUtf8OrGbk(const QByteArray &bytes);

QString decodeDeviceText(const QByteArray &bytes);
QByteArray encodeDeviceText(const QString &text);
