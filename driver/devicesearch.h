#pragma once

// One search for supplies: the discovery broadcast from a chosen local
// address and the replies that name the KLV2400. The window makes a card of
// each reply; the command-line tool prints it.

#include "discoveryframes.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QUdpSocket>

struct FoundSupply {
    QString ip;   // the reply's sender, dotted decimal
    DeviceIdentity identity;
};

class DeviceSearch : public QObject
{
    Q_OBJECT
public:
    explicit DeviceSearch(QObject *parent = nullptr);

    // Rebinds the socket to localAddress (port chosen by the system) and
    // broadcasts the request to 255.255.255.255, port 7000. Replies to an
    // earlier search are no longer received. False when the bind or the
    // send failed; nothing is sent when the bind failed.
    bool start(const QHostAddress &localAddress);

    // The KLV2400 replies waiting, in arrival order. Datagrams of any other
    // length or model are dropped.
    QList<FoundSupply> takeReplies();

signals:
    // Datagrams are waiting: call takeReplies().
    void readyRead();

private:
    QUdpSocket socket;
};

// The address a candidate entry "address(name)" binds to: its text before
// the first "(".
QHostAddress candidateAddress(const QString &candidate);

// A sender's IPv4 address as "%1.%2.%3.%4", most significant byte first.
QString dottedIPv4(const QHostAddress &address);
