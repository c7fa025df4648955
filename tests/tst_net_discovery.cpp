// Discovery and the device cards over real UDP sockets. The window's search goes out from 127.0.0.1
// (a limited broadcast from there stays on loopback) to sockets of the test.
#include "devbriefinfowidget.h"
#include "mainwindow.h"
#include "simwire.h"
#include "testsupport.h"

#include <QLabel>
#include <QLayout>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace klvsim;

namespace {

const QLatin1String lampGreen("background-color: #00ff00;border-radius:10px;");
const QLatin1String lampRed("background-color: #ff0000; color: rgb(255, 255, 255);border-radius:10px;");
const QLatin1String lampGrey("background-color: #cccccc;border-radius:10px;");

QString text(QWidget *parent, const char *name) { return parent->findChild<QLabel *>(QLatin1String(name))->text(); }
QString lamp(QWidget *card) { return card->findChild<QPushButton *>(QStringLiteral("pushButton"))->styleSheet(); }
void search(MainWindow &w) { w.findChild<QToolButton *>(QStringLiteral("tbtn_searchDev"))->click(); }

// Cards in the order the pane shows them, top first.
QList<DevBriefInfoWidget *> cards(MainWindow &w)
{
    QList<DevBriefInfoWidget *> list;
    QLayout *layout = w.findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents"))->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (auto *card = qobject_cast<DevBriefInfoWidget *>(layout->itemAt(i)->widget()))
            list << card;
    return list;
}

QList<AdapterInfo> loopbackAdapter()
{
    AdapterInfo a{QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast
                      | QNetworkInterface::CanMulticast, "02:00:00:00:00:01", "lo-test", {QHostAddress("127.0.0.1")}};
    return {a};
}

QByteArray identityReply(const QByteArray &t) { return (QByteArray("\x01\x42\x00", 3) + t).leftJustified(81, '\0'); }

// The CRC bytes are wrong on purpose: a received CRC is never checked.
QByteArray statusReply(quint8 byte5, quint8 byte6, const char *values)
{
    return QByteArray::fromHex("0103100000") + char(byte5) + char(byte6) + QByteArray::fromHex(values) + "\x12\x34";
}

// Stands in for a supply at 127.0.0.12: sees the search broadcast on the
// wildcard address and the card's polls on its own, answering each with the
// datagrams a test scripts.
struct FakeSupply {
    QUdpSocket search, own;
    QList<QByteArray> onSearch, onPoll;
    int polls = 0;
    bool bound = false;
    FakeSupply()
    {
        const auto mode = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
        bound = search.bind(QHostAddress::AnyIPv4, 7000, mode) && own.bind(QHostAddress("127.0.0.12"), 7000, mode);
        QObject::connect(&search, &QUdpSocket::readyRead, [this] { answer(search, onSearch); });
        QObject::connect(&own, &QUdpSocket::readyRead, [this] { answer(own, onPoll); });
    }
    void answer(QUdpSocket &socket, const QList<QByteArray> &replies)
    {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram request = socket.receiveDatagram();
            polls += &socket == &own;
            for (const QByteArray &reply : replies) {
                own.writeDatagram(reply, request.senderAddress(), quint16(request.senderPort()));
                QCoreApplication::processEvents();   // the receiver keeps up: no datagram lost to a full buffer
            }
        }
    }
};

} // namespace

class TestNetDiscovery : public QObject
{
    Q_OBJECT
    TempWorkDir workDir;

private slots:
    void onlyExactLengthsOnBothSockets();
    void everyDatagramIsASignOfLife();
    void lampExplainsAndClearsAnAlarmOnlyOnYes();
};

void TestNetDiscovery::onlyExactLengthsOnBothSockets()
{
    FakeSupply fake;
    QVERIFY(fake.bound);
    // Every wrong length has a well-formed reply at its head, so a length
    // check that is off by anything lets one through.
    const QByteArray wrongIdentity = identityReply("KLV2400/WRONG/WRONG");
    const QByteArray wrongStatus = statusReply(5 << 3, 0x11, "42c60000 42c60000 42c60000");
    const QByteArray goodStatus = statusReply(0, 0x11, "41480000 3fa00000 417a0000");
    for (int i = 0; i <= 129; ++i) {
        const int n = i == 129 ? 65507 : i;   // every length to 128, and the largest datagram
        if (n != 81)
            fake.onSearch << wrongIdentity.leftJustified(n, 'X', true);
        if (n == 22)
            fake.onPoll << goodStatus;
        if (n != 21)
            fake.onPoll << wrongStatus.leftJustified(n, 'X', true);
    }
    // Sent last: once it shows, every datagram before it was read. Markup stays text.
    fake.onSearch << identityReply("KLV2400/<b>R<br>/<img src=x>&amp;");
    MainWindow window;
    window.setAdapterSource(loopbackAdapter);
    search(window);
    QVERIFY(waitUntil([&] { return !cards(window).isEmpty(); }, 5000));
    QTest::qWait(100);
    QCOMPARE(cards(window).size(), 1);
    DevBriefInfoWidget *card = cards(window).first();
    for (const char *name : {"lab_specification", "lab_manufacturer", "lab_IPAddr"})
        QCOMPARE(card->findChild<QLabel *>(QLatin1String(name))->textFormat(), Qt::PlainText);
    QVERIFY(waitUntil([&] { return fake.polls >= 2; }, 5000));   // the first answer read in full
    QStringList shown;
    for (const char *name :
         {"lab_specification", "lab_manufacturer", "lab_IPAddr", "lab_vol", "lab_cur", "lab_power", "lab_outPutState"})
        shown << text(card, name);
    QCOMPARE(shown, QStringList({"<b>R<br>", "<img src=x>&amp;", "127.0.0.12", "12.5000", "1.2500", "15.6250", "ON"}));
    QCOMPARE(lamp(card), lampGreen);
}

void TestNetDiscovery::everyDatagramIsASignOfLife()
{
    const QByteArray echo = QByteArray::fromHex("0110002A0002B008");   // the clear-alarm answer
    const QByteArray status = statusReply(0, 0x31, "41480000 3fc00000 41960000");
    enum { Status, EchoOnly, Silent } mode = Status;
    QUdpSocket fake;
    QVERIFY(fake.bind(QHostAddress(QStringLiteral("127.0.0.21")), 7000));
    QNetworkDatagram poll;
    int polls = 0;
    connect(&fake, &QUdpSocket::readyRead, this, [&] {
        for (; fake.hasPendingDatagrams(); ++polls)
            if ((poll = fake.receiveDatagram()).isValid() && mode != Silent)
                fake.writeDatagram(poll.makeReply(mode == Status ? status : echo));
    });
    DevBriefInfoWidget card;
    card.setBriefInfo({QStringLiteral("127.0.0.21"), 1, QString(), QString()});
    QVERIFY(waitUntil([&] { return text(&card, "lab_vol") == QLatin1String("12.5000"); }, 5000));
    QCOMPARE(lamp(&card), lampGreen);
    // Datagrams of any length keep the lamp green.
    mode = EchoOnly;
    const int before = polls;
    QVERIFY(waitUntil([&] { return polls >= before + 6; }, 10000));
    QCOMPARE(lamp(&card), lampGreen);
    // Silence greys the lamp but keeps the last values.
    mode = Silent;
    QVERIFY(waitUntil([&] { return lamp(&card) == lampGrey; }, 10000));
    QCOMPARE(QStringList({text(&card, "lab_vol"), text(&card, "lab_testFunc"), text(&card, "lab_outPutState")}),
             QStringList({"12.5000", "SEQ", "ON"}));
    // The next reply colours it again, even queued behind a short datagram: one reading pass takes both.
    fake.writeDatagram(poll.makeReply(echo));
    fake.writeDatagram(poll.makeReply(statusReply(0x18, 0, "41480000 3fc00000 41960000")));
    QVERIFY(QMetaObject::invokeMethod(&card, "onProcessPendingDatagrams"));
    QCOMPARE(text(&card, "lab_outPutState"), QStringLiteral("OC"));
    QCOMPARE(lamp(&card), lampRed);
}

// The lamp and the alarm's name say what an alarm means; the lamp asks about
// an active alarm only, and only 是 sends the clear-alarm command.
void TestNetDiscovery::lampExplainsAndClearsAnAlarmOnlyOnYes()
{
    QUdpSocket fake;
    QVERIFY(fake.bind(QHostAddress(QStringLiteral("127.0.0.22")), 7000));
    quint8 alarmByte = 0;
    QList<QByteArray> commands;   // everything but the status polls
    connect(&fake, &QUdpSocket::readyRead, this, [&] {
        while (fake.hasPendingDatagrams()) {
            const QNetworkDatagram received = fake.receiveDatagram();
            if (received.data().size() == 8)
                fake.writeDatagram(received.makeReply(statusReply(alarmByte, 0x01, "41480000 3fc00000 41960000")));
            else
                commands << received.data();
        }
    });
    DevBriefInfoWidget card;
    card.setBriefInfo({QStringLiteral("127.0.0.22"), 3, QString(), QString()});
    auto *lampButton = card.findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(waitUntil([&] { return lamp(&card) == lampGreen; }, 5000));
    MessageBoxAnswerer answerer(QStringLiteral("是"));
    lampButton->click();   // ON: nothing to clear, nothing asked
    QVERIFY(answerer.texts.isEmpty());

    auto *state = card.findChild<QLabel *>(QStringLiteral("lab_outPutState"));
    QVERIFY(state->toolTip().isEmpty());
    const QString lampTip = lampButton->toolTip();
    QVERIFY(!lampTip.isEmpty());

    alarmByte = 0x18;   // over-current
    QVERIFY(waitUntil([&] { return lamp(&card) == lampRed; }, 5000));
    QCOMPARE(state->toolTip(), QStringLiteral("报警 OC（代码3，输出过流）"));
    QCOMPARE(lampButton->toolTip(), QStringLiteral("报警 OC（代码3，输出过流）\n点击指示灯清除报警"));
    answerer.setButtonText(QStringLiteral("否"));
    lampButton->click();
    QCOMPARE(answerer.titles, QStringList{QStringLiteral("提示")});
    QCOMPARE(answerer.texts, QStringList{QStringLiteral("是否清除当前报警？")});
    answerer.setButtonText(QStringLiteral("是"));
    lampButton->click();
    QCOMPARE(answerer.texts.size(), 2);
    QByteArray clear = QByteArray::fromHex("0310002a00020400000001");   // to device address 3
    wire::appendCrc(clear);
    QVERIFY(waitUntil([&] { return !commands.isEmpty(); }, 2000));
    QCOMPARE(commands, QList<QByteArray>{clear});   // once, after 是 only
    alarmByte = 0;
    QVERIFY(waitUntil([&] { return lamp(&card) == lampGreen; }, 5000));
    QVERIFY(state->toolTip().isEmpty());
    QCOMPARE(lampButton->toolTip(), lampTip);
}

QTEST_MAIN(TestNetDiscovery)
#include "tst_net_discovery.moc"
