/*
 * Converts device texts between bytes and QString: the local code page on Windows, elsewhere UTF-8
 * out and UTF-8-or-GBK in.
 */
#include "devicetext.h"

#include <QTextCodec>

QString decodeUtf8OrGbk(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // A nonzero remainingChars means a multibyte sequence was cut off at the end, which is treated
    // like invalid bytes.
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    // If no GBK codec is available, the UTF-8 result is returned, invalid bytes included.
    if (QTextCodec *gbk = QTextCodec::codecForName("GBK"))
        return gbk->toUnicode(bytes);
    return text;
}

QString decodeDeviceText(const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    return QTextCodec::codecForLocale()->toUnicode(bytes);
#else
    // Supplies named on a Chinese Windows PC carry GBK; newer tools write UTF-8.
    return decodeUtf8OrGbk(bytes);
#endif
}

QByteArray encodeDeviceText(const QString &text)
{
#ifdef Q_OS_WIN
    return text.toLocal8Bit();
#else
    return text.toUtf8();
#endif
}
