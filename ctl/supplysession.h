#pragma once

// One supply over Modbus TCP for one command: the program's own driver,
// connected as the device page connects it, and the supply's limits as the
// page reads them. Failures are reported with the supply's address.

#include "console.h"
#include "devdriver_klv2400.h"

#include <QString>

class SupplySession
{
public:
    SupplySession(const QString &ip, const Console &console);
    ~SupplySession();

    // Connects to port 502. Done, or Unreachable after reporting it.
    int open();
    // Reads the supply's device information. Done or Failed (reported).
    int readLimits();

    // Reports that what failed and returns Failed.
    int fail(const QString &what) const { return console.error(ip, what, Failed); }
    // Reports a value the entry would refuse; nothing is sent.
    int refuse(const QString &what) const { return console.usage(ip + QStringLiteral(": ") + what); }

    DevDriver_KLV2400 &driver() { return link; }
    const ST_DevInfo &limits() const { return devLimits; }
    const QString ip;
    const Console &console;

private:
    DevDriver_KLV2400 link;
    ST_DevInfo devLimits;
};
