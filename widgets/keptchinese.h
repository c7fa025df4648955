#pragma once

#include <QString>

// A few message-box texts stay Chinese in both languages: they are shown as
// written, never passed through tr(). Wrapping them here says the missing
// translation is on purpose, and lets tests/tst_translation find every one.
inline QString keptChinese(const char *text)
{
    return QString::fromUtf8(text);
}
