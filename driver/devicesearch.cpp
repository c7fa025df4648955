#include "devicesearch.h"

#include <QNetworkDatagram>

DeviceSearch::DeviceSearch(QObject *parent)
    : QObject(parent)
{
    connect(&socket, &QUdpSocket::readyRead, this, &DeviceSearch::readyRead);
}

bool DeviceSearch::start(const QHostAddress &localAddress)
{
    socket.close();
    // Unbound, the send would bind to any address and leave through an
    // adapter nobody chose.
    if (!socket.bind(localAddress, 0))
        return false;
    const QByteArray request = discoveryRequest();
    return socket.writeDatagram(request, QHostAddress(QHostAddress::Broadcast), discoveryPort) == request.size();
}

QList<FoundSupply> DeviceSearch::takeReplies()
{
    QList<FoundSupply> found;
    while (socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket.receiveDatagram();
        if (!datagram.isValid())
            break;
        // A datagram of the wrong length is dropped and reading goes on, so a
        // valid reply queued behind it is not left waiting.
        const std::optional<DeviceIdentity> identity = parseIdentityReply(datagram.data());
        if (!identity || !namesKlv2400(identity->model))
            continue;
        found.append({dottedIPv4(datagram.senderAddress()), *identity});
    }
    return found;
}

QHostAddress candidateAddress(const QString &candidate)
{
    return QHostAddress(candidate.section(QLatin1Char('('), 0, 0));
}

QString dottedIPv4(const QHostAddress &address)
{
    const quint32 ip = address.toIPv4Address();
    return QStringLiteral("%1.%2.%3.%4")
        .arg((ip >> 24) & 0xFF).arg((ip >> 16) & 0xFF).arg((ip >> 8) & 0xFF).arg(ip & 0xFF);
}
