#pragma once

// Questions to supplies over UDP port 7000, many at once: each address is
// asked again every quarter second until a reply of the expected length
// comes from it or the time is up. The datagrams themselves are the
// program's own (driver/discoveryframes.h).

#include <QByteArray>
#include <QHash>
#include <QString>

class Interrupt;

// requests: the datagram to send, by supply address. replyLength: the one
// length a reply may have (identity 81, status 21); other datagrams and
// replies from other addresses are ignored. Returns the replies received,
// by address; stops early at Ctrl-C.
QHash<QString, QByteArray> askOverUdp(const QHash<QString, QByteArray> &requests, int replyLength, int timeoutMs,
                                      const Interrupt &interrupt);
