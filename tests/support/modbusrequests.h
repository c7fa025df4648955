#pragma once

// The Modbus TCP requests a peer received, decoded for the tests' checks.
// Frames too short for a field leave it at its default.

#include "simmodbus.h"
#include "simwire.h"

#include <QByteArray>
#include <QList>

struct SeenRequest {
    int transaction = -1;
    int unit = -1;
    int function = -1;
    int address = -1;    // start register, or block address
    int registers = 0;   // registers read (0x03) or written (0x10)
    quint32 value = 0;   // a one-value write (0x10): the value
    QByteArray data;     // a block write (0x40): the bytes after the count
};

inline SeenRequest decodeRequest(const QByteArray &frame)
{
    SeenRequest r;
    if (frame.size() >= 2)
        r.transaction = klvsim::wire::get16(frame, 0);
    if (frame.size() >= klvsim::wire::MbapSize)
        r.unit = quint8(frame.at(klvsim::wire::MbapSize - 1));
    r.function = klvsim::requestFunction(frame);
    r.address = klvsim::requestAddress(frame);
    if ((r.function == 0x03 || r.function == 0x10) && frame.size() >= 12)
        r.registers = klvsim::wire::get16(frame, 10);
    if (r.function == 0x10 && frame.size() == 17)
        r.value = klvsim::wire::get32(frame, 13);
    if (r.function == 0x40)
        r.data = frame.mid(11);
    return r;
}

inline QList<SeenRequest> decodeRequests(const QList<QByteArray> &frames)
{
    QList<SeenRequest> requests;
    for (const QByteArray &frame : frames)
        requests.append(decodeRequest(frame));
    return requests;
}
