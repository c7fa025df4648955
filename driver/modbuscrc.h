#pragma once

#include <QtGlobal>

// CRC-16/MODBUS over length bytes; the low byte goes on the wire first. The
// discovery datagrams carry it; Modbus TCP frames do not.
quint16 modbusCrc16(const char *data, int length);
