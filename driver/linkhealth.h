#pragma once

// How one Modbus link has fared since it was connected, for the engineer
// looking at a page when something is odd, and the rule that turns a run of
// time-outs into a warning long before the lost-supply rule gives up on the
// supply. Bookkeeping only: the caller passes the time of each event.

#include <QtGlobal>

#include <deque>

struct LinkHealthCounts {
    quint64 transactions = 0;      // started, not refused
    quint64 timeouts = 0;          // attempts that waited their 300 ms in vain
    quint64 malformed = 0;         // replies refused by their acceptance test
    quint64 staleDropped = 0;      // replies to requests that had given up, discarded
    quint64 busyRefusals = 0;      // refused because another transaction was waiting
    double lastRoundTripMs = -1;   // request sent to reply read; -1 before the first reply
    double worstRoundTripMs = -1;
};

class LinkHealth
{
public:
    // A healthy link on a lab network never waits 300 ms; a single glitch
    // costs one to three time-outs. Ten within a minute are a link failing
    // again and again: a dead one reaches them within 3 to 4 s (each failed
    // transaction waits three times), long before the 20 s after which the
    // supply is declared lost.
    static constexpr int TimeoutWarningCount = 10;
    static constexpr qint64 WindowMs = 60000;

    void reset();
    void addTransaction() { ++c.transactions; }
    void addTimeout(qint64 nowMs);
    void addMalformed() { ++c.malformed; }
    void addStaleDropped(int replies) { c.staleDropped += quint64(qMax(replies, 0)); }
    void addBusyRefusal() { ++c.busyRefusals; }
    void addRoundTrip(double ms);

    const LinkHealthCounts &counts() const { return c; }
    int timeoutsInLastMinute(qint64 nowMs) const;
    // True when the last minute holds TimeoutWarningCount time-outs or more
    // and no warning was given in the minute before: a failing link warns
    // once a minute, not at every time-out.
    bool takeTimeoutWarning(qint64 nowMs);

private:
    void forgetBefore(qint64 nowMs);

    LinkHealthCounts c;
    std::deque<qint64> recentTimeouts;   // times within the last minute, oldest first
    qint64 lastWarningMs = 0;
    bool warned = false;
};
