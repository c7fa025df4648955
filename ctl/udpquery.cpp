/*
 * Sends each request datagram to its address on the discovery port and sends it again every
 * ResendMs until that address answers. Replies are collected in a local event loop, which quits
 * when every address has answered, at timeoutMs, or when an interrupt arrives. Only the first
 * reply per address is kept, and only if it has exactly replyLength bytes.
 */
#include "udpquery.h"

#include "devicesearch.h"
#include "discoveryframes.h"
#include "interrupt.h"

#include <QEventLoop>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace {
constexpr int ResendMs = 250;
}

QHash<QString, QByteArray> askOverUdp(const QHash<QString, QByteArray> &requests, int replyLength, int timeoutMs,
                                      const Interrupt &interrupt)
{
    QHash<QString, QByteArray> replies;
    // With no requests nothing is sent and the empty result returns at once.
    if (requests.isEmpty())
        return replies;
    QUdpSocket socket;
    QEventLoop loop;
    const auto sendMissing = [&] {
        for (auto it = requests.cbegin(); it != requests.cend(); ++it) {
            if (!replies.contains(it.key()))
                socket.writeDatagram(it.value(), QHostAddress(it.key()), discoveryPort);
        }
    };
    QObject::connect(&socket, &QUdpSocket::readyRead, &loop, [&] {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            const QString from = dottedIPv4(datagram.senderAddress());
            // Wrong-length datagrams, unknown senders and repeated replies from one address are
            // all dropped.
            if (datagram.data().size() == replyLength && requests.contains(from) && !replies.contains(from))
                replies.insert(from, datagram.data());
        }
        if (replies.size() == requests.size())
            loop.quit();
    });
    QTimer resend;
    QObject::connect(&resend, &QTimer::timeout, &loop, sendMissing);
    QObject::connect(&interrupt, &Interrupt::interrupted, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    sendMissing();
    resend.start(ResendMs);
    // If an interrupt came before this point, the first requests have still been sent, but the
    // loop is not run and no replies are read.
    if (!interrupt.requested())
        loop.exec();
    return replies;
}
