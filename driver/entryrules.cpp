/*
 * Turns a supply's device limits and the forms' fixed ones into checks that mirror the window's
 * spin boxes and validators: Range rounds value and bounds alike to the box's decimals before
 * comparing, list counts are capped before becoming ints, and the text checks rebuild a QRegExp on
 * each call and need the whole text to match.
 */
#include "entryrules.h"

#include <QRegExp>

#include <cmath>
#include <limits>

namespace entryrules {

const char *const ListFileNamePattern = "[A-Za-z0-9`~!@#$%^&*()_-+=<>,.\\/]{0,19}";
const char *const Ipv4Pattern =
    "((\\d|[1-9]\\d|1\\d\\d|2[0-4]\\d|25[0-5])\\.){3}(1\\d\\d|2[0-4]\\d|25[0-5]|[1-9]\\d|\\d)";

double Range::rounded(double value) const
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

bool Range::accepts(double value) const
{
    if (!std::isfinite(value) || !std::isfinite(min) || !std::isfinite(max))
        return false;
    const double v = rounded(value);
    // With 3 decimals a max of 29.9996 rounds to 30.000, as does an entered 30.0004, so that entry
    // is accepted.
    return v >= rounded(min) && v <= rounded(max);
}

Range voltageRange(const ST_DevInfo &info, int decimals)
{
    return {info.voltageMin, info.voltageMax, decimals};
}

Range currentRange(const ST_DevInfo &info, int decimals)
{
    return {info.currentMin, info.currentMax, decimals};
}

Range powerRange(const ST_DevInfo &info, int decimals)
{
    return {info.powerMin, info.powerMax, decimals};
}

int listFileChoices(const ST_DevInfo &info)
{
    return int(qMin<quint32>(info.listFileCount, MaxListFileChoices));
}

int listStepChoices(const ST_DevInfo &info)
{
    // Keeps a step maximum above INT_MAX from wrapping to a negative int.
    return int(qMin<quint32>(info.listStepMax, quint32(std::numeric_limits<int>::max())));
}

// As the line edits' validators judge a whole text: an exact match.
bool acceptsListFileName(const QString &name)
{
    return QRegExp(QString::fromLatin1(ListFileNamePattern), Qt::CaseSensitive).exactMatch(name);
}

bool acceptsIpv4Text(const QString &text)
{
    return QRegExp(QString::fromLatin1(Ipv4Pattern), Qt::CaseSensitive).exactMatch(text);
}

} // namespace entryrules
