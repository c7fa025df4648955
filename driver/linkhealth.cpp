/*
 * Counts link events and keeps recent time-out times in a deque trimmed to the last minute; the
 * warning check compares the deque's size with the threshold and uses warned and lastWarningMs to
 * space warnings at least a minute apart.
 */
#include "linkhealth.h"

#include <algorithm>

void LinkHealth::reset()
{
    c = LinkHealthCounts();
    recentTimeouts.clear();
    warned = false;
}

void LinkHealth::addTimeout(qint64 nowMs)
{
    ++c.timeouts;
    forgetBefore(nowMs);
    recentTimeouts.push_back(nowMs);
}

void LinkHealth::addRoundTrip(double ms)
{
    c.lastRoundTripMs = ms;
    c.worstRoundTripMs = std::max(c.worstRoundTripMs, ms);
}

int LinkHealth::timeoutsInLastMinute(qint64 nowMs) const
{
    // Being const, this counts rather than trims, because entries older than the window may linger
    // until the next trim.
    return int(std::count_if(recentTimeouts.begin(), recentTimeouts.end(),
                             [nowMs](qint64 at) { return nowMs - at < WindowMs; }));
}

bool LinkHealth::takeTimeoutWarning(qint64 nowMs)
{
    forgetBefore(nowMs);
    if (int(recentTimeouts.size()) < TimeoutWarningCount || (warned && nowMs - lastWarningMs < WindowMs))
        return false;
    warned = true;
    lastWarningMs = nowMs;
    return true;
}

// Keeps the list as short as the window: at most one entry per 300 ms wait.
void LinkHealth::forgetBefore(qint64 nowMs)
{
    while (!recentTimeouts.empty() && nowMs - recentTimeouts.front() >= WindowMs)
        recentTimeouts.pop_front();
}
