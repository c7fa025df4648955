#pragma once

// Helpers for the device-page tests: a simulated supply on a loopback
// address, the frames it received, and the application log.

#include "capplog.h"
#include "modbusrequests.h"
#include "simregmap.h"
#include "simsupply.h"
#include "testsupport.h"

#include <QPair>

#include <algorithm>
#include <memory>

namespace devpage {

// One single-value write (function 0x10) as the supply received it.
struct Write {
    int unit, reg;
    quint32 value;
    bool operator==(const Write &o) const { return unit == o.unit && reg == o.reg && value == o.value; }
};

inline QList<Write> writesSeen(const klvsim::SimSupply &sim)
{
    QList<Write> writes;
    for (const SeenRequest &r : decodeRequests(sim.modbusRequests()))
        if (r.function == 0x10 && r.registers == 2)
            writes.append({r.unit, r.address, r.value});
    return writes;
}

// Register-read requests (function 0x03) for the given start address.
inline int readsAt(const klvsim::SimSupply &sim, int address)
{
    const QList<SeenRequest> requests = decodeRequests(sim.modbusRequests());
    return int(std::count_if(requests.begin(), requests.end(),
                             [&](const SeenRequest &r) { return r.function == 0x03 && r.address == address; }));
}

// A fault on requests of the given function and address (-1: any).
inline klvsim::FaultRule fault(klvsim::FaultKind kind, int function, int address, int remaining = -1, int delayMs = 0)
{
    klvsim::FaultRule rule;
    rule.kind = kind, rule.function = function, rule.address = address;
    rule.remaining = remaining, rule.delayMs = delayMs;
    return rule;
}

// A started supply; a VI set point makes the load give a live reading.
inline std::unique_ptr<klvsim::SimSupply> startSim(const QString &ip, klvsim::SupplyConfig config = {})
{
    config.address = QHostAddress(ip);
    std::unique_ptr<klvsim::SimSupply> sim(new klvsim::SimSupply(config));
    QString error;
    if (!sim->start(&error))
        qFatal("simulated supply did not start: %s", qPrintable(error));
    sim->setFloatValue(klvsim::reg::SetVoltage, 24.5f);
    sim->setFloatValue(klvsim::reg::SetCurrent, 3.25f);
    return sim;
}

// Every line the program writes to the application log while alive.
class LogRecorder : public QObject
{
public:
    LogRecorder()
    {
        connect(CAppLog::instance(), &CAppLog::sigPassMsg, this,
                [this](QString msg, int type) { lines.append({msg.trimmed(), type}); });
    }
    // A line ends with the message, after the time stamp and the type prefix.
    bool has(const QString &message, CAppLog::LogType type) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QPair<QString, int> &line) {
            return line.second == type && line.first.endsWith(message);
        });
    }
    int indexOf(const QString &fragment) const   // of the first line holding it, -1 if none
    {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].first.contains(fragment))
                return i;
        return -1;
    }
    int count(const QString &fragment) const
    {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const QPair<QString, int> &line) { return line.first.contains(fragment); }));
    }
    QList<QPair<QString, int>> lines;
};

template <typename T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

} // namespace devpage
