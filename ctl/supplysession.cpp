/*
 * Holds one supply's driver and limits for a command. The constructor prepares the transport,
 * open() connects to port 502, readLimits() fills the limits, and the destructor stops sampling
 * and echo and disconnects if still connected.
 */
#include "supplysession.h"

namespace {
constexpr quint16 ModbusPort = 502;
}

SupplySession::SupplySession(const QString &ip, const Console &console)
    : ip(ip), console(console)
{
    link.initTransport();
}

SupplySession::~SupplySession()
{
    link.stopSampling();
    link.stopEcho();
    if (link.connectState() != ModbusDriver::Disconnected)
        link.disconnectDevice(false);
}

int SupplySession::open()
{
    if (!link.connectDevice(ip, ModbusPort))
        return console.error(ip, QStringLiteral("no Modbus TCP connection on port %1 within 3 s").arg(ModbusPort),
                             Unreachable);
    return Done;
}

int SupplySession::readLimits()
{
    return link.readDevInfo(devLimits) ? Done : fail(QStringLiteral("cannot read the device information (limits)"));
}
