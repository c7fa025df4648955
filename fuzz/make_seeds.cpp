// Records the fuzzers' seed corpus from simulated supplies' real replies:
//   fuzz_make_seeds <corpus dir>
// writes <corpus dir>/<target>/<name> for every harness. Binds the supplies'
// fixed ports on 127.0.0.x, so it runs in a private network namespace
// (scripts/fuzz --seeds does that).
#include "appsettings.h"
#include "discoveryframes.h"
#include "historycsv.h"
#include "modbusframes.h"
#include "simsupply.h"
#include "wirebytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <cstdio>
#include <cstdlib>

namespace {

// The corpus root, set once in main() before any save(); every seed path is built relative to it.
QDir corpus;

// Stops the whole run at the first failure with exit status 1; seeds saved before that stay on
// disk.
void fail(const QString &what)
{
    std::fprintf(stderr, "make_seeds: %s\n", qPrintable(what));
    std::exit(1);
}

// Each target gets its own subdirectory, created on demand. An existing seed of the same name is
// overwritten, and a short write counts as failure.
void save(const QString &target, const QString &name, const QByteArray &bytes)
{
    if (!corpus.mkpath(target))
        fail(QStringLiteral("cannot create %1").arg(corpus.filePath(target)));
    QFile file(corpus.filePath(target + QLatin1Char('/') + name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(file.fileName()));
}

// Runs the event loop until done() or two seconds have passed.
template <typename Done>
bool spinUntil(Done done)
{
    // Each pass hands the event loop at most 20 ms, so the sockets and the in-process supplies
    // keep running. done() is checked once more after the loop, so a condition met on the last
    // pass still counts.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Only the first pending datagram is read, sized by pendingDatagramSize(). A supply that stays
// silent for two seconds ends the run.
QByteArray udpExchange(QUdpSocket &socket, const QHostAddress &to, const QByteArray &request)
{
    socket.writeDatagram(request, to, discoveryPort);
    if (!spinUntil([&] { return socket.hasPendingDatagrams(); }))
        fail(QStringLiteral("no UDP reply from %1").arg(to.toString()));
    QByteArray datagram(int(socket.pendingDatagramSize()), '\0');
    socket.readDatagram(datagram.data(), datagram.size());
    return datagram;
}

class ModbusPeer
{
public:
    // The supplies' Modbus port is fixed at 502. A connection not made within two seconds ends the
    // run.
    explicit ModbusPeer(const QHostAddress &address)
    {
        socket.connectToHost(address, 502);
        if (!spinUntil([this] { return socket.state() == QAbstractSocket::ConnectedState; }))
            fail(QStringLiteral("cannot connect to %1:502").arg(address.toString()));
    }

    // One whole reply frame, by its MBAP length.
    QByteArray exchange(const QByteArray &request)
    {
        // Bytes are gathered until mbapFrameSize() reports a complete frame; a negative size keeps
        // waiting. After two seconds a partial reply is still returned, and only an empty one ends
        // the run.
        socket.write(request);
        QByteArray reply;
        spinUntil([&] {
            reply += socket.readAll();
            const int size = ModbusFrames::mbapFrameSize(reply);
            return size >= 0 && reply.size() >= size;
        });
        if (reply.isEmpty())
            fail(QStringLiteral("no reply to %1").arg(ModbusFrames::hexText(request)));
        return reply;
    }

    // Pre-increment, so the first transaction identifier is 1.
    quint16 nextId() { return ++id; }

private:
    QTcpSocket socket;
    quint16 id = 0;
};

// The modbus_reply harness reads two leading bytes: the register count and
// the block data length the request asked for.
QByteArray replySeed(quint8 count, quint8 blockLength, const QByteArray &reply)
{
    // For example, count 8 with block length 0 gives the bytes 08 00 followed by the reply.
    return QByteArray(1, char(count)) + char(blockLength) + reply;
}

void recordUdp(klvsim::SimSupply &plain, klvsim::SimSupply &gbk, klvsim::SimSupply &full)
{
    // Port 0 lets the system pick the client's port, and the replies come back to it.
    QUdpSocket socket;
    if (!socket.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0))
        fail(QStringLiteral("cannot bind the UDP client"));
    // One discovery reply from each of the three supplies, each with its own identity text.
    const struct {
        klvsim::SimSupply *supply;
        const char *name;
    } identities[] = {{&plain, "identity_utf8"}, {&gbk, "identity_gbk"}, {&full, "identity_no_nul"}};
    for (const auto &entry : identities) {
        const QHostAddress to = entry.supply->config().address;
        save("discovery_reply", entry.name, udpExchange(socket, to, discoveryRequest()));
    }

    // The status seeds depend on order: idle first, then output on after a two-second settle, then
    // with alarm 3 raised on top of the running output.
    const QHostAddress to = plain.config().address;
    save("status_reply", "idle", udpExchange(socket, to, statusRequest(1)));
    plain.panelSetOutput(true);
    // The condition is never true, so this always waits the full two seconds.
    spinUntil([] { return false; });   // let the load model settle
    save("status_reply", "output_on", udpExchange(socket, to, statusRequest(1)));
    plain.raiseAlarm(3);
    save("status_reply", "alarm", udpExchange(socket, to, statusRequest(1)));
    plain.setValue(8, 0);
}

void recordModbus(klvsim::SimSupply &supply)
{
    using namespace ModbusFrames;
    // Run against the supply configured with the GBK identity.
    ModbusPeer peer(supply.config().address);
    // A register read's seed carries its register count, for example 8 for read_status, and block
    // length 0.
    const auto read = [&](quint16 address, quint16 count, const char *name) {
        save("modbus_reply", name,
             replySeed(quint8(count), 0, peer.exchange(buildReadRegisters(peer.nextId(), address, count))));
    };
    read(8, 8, "read_status");
    read(10, 6, "read_sample");
    read(28, 2, "read_test_func");
    read(172, 32, "read_connection");
    read(232, 12, "read_char");
    // A single 32-bit value spans two registers, so both write seeds carry count 2.
    save("modbus_reply", "write_integer",
         replySeed(2, 0, peer.exchange(buildWriteRegister(peer.nextId(), UnitIntegerWrite, 208, 1))));
    save("modbus_reply", "write_float",
         replySeed(2, 0, peer.exchange(buildWriteRegister(peer.nextId(), UnitDefault, 82, wire::floatToBits(12.5f)))));
    // Limit and block reads have no register count or block length, so both leading bytes are 0.
    save("modbus_reply", "read_limit_files", replySeed(0, 0, peer.exchange(buildReadLimit(peer.nextId(), 208))));
    save("modbus_reply", "read_limit_steps", replySeed(0, 0, peer.exchange(buildReadLimit(peer.nextId(), 210))));
    save("modbus_reply", "read_dev_info", replySeed(0, 0, peer.exchange(buildReadBlock(peer.nextId(), 254))));

    // The name is sent with a trailing NUL, and the seed's block length is its byte size. It is
    // read back from the same address, 50.
    const QByteArray name = QByteArray("充电-A1") + '\0';
    save("modbus_reply", "write_name",
         replySeed(0, quint8(name.size()), peer.exchange(buildWriteBlock(peer.nextId(), 50, name))));
    save("modbus_reply", "read_name", replySeed(0, 0, peer.exchange(buildReadBlock(peer.nextId(), 50))));

    // The supply's refusals: the 0xC2 block refusal and an exception reply
    // for each function.
    supply.addFault({klvsim::FaultKind::ErrorByte, ReadBlock, -1, 1});
    // The fault covers ReadBlock requests at any address (-1) and is used up after one request,
    // remaining 1.
    save("modbus_reply", "read_name_refused", replySeed(0, 0, peer.exchange(buildReadBlock(peer.nextId(), 51))));
    // The requests are all built here, before the loop, so their identifiers are taken in table
    // order.
    const struct {
        quint8 function;
        QByteArray request;
        const char *name;
    } refused[] = {
        {ReadHoldingRegisters, buildReadRegisters(peer.nextId(), 8, 8), "exception_03"},
        {WriteMultipleRegisters, buildWriteRegister(peer.nextId(), UnitIntegerWrite, 32, 0), "exception_10"},
        {WriteBlock, buildWriteBlock(peer.nextId(), 50, name), "exception_40"},
        {ReadLimit, buildReadLimit(peer.nextId(), 208), "exception_41"},
        {ReadBlock, buildReadBlock(peer.nextId(), 254), "exception_42"},
    };
    // Each entry arms a one-shot exception fault for its own function just before its request is
    // sent. Every seed carries the leading bytes 8 and the name's size, whatever the function.
    for (const auto &entry : refused) {
        supply.addFault({klvsim::FaultKind::Exception, entry.function, -1, 1});
        save("modbus_reply", entry.name, replySeed(8, quint8(name.size()), peer.exchange(entry.request)));
    }
}

// A run as the device page records it, from the supply's own samples.
void recordHistory(klvsim::SimSupply &supply)
{
    // Run against the supply with the full-length identity, with its output on while it is
    // sampled.
    ModbusPeer peer(supply.config().address);
    supply.panelSetOutput(true);
    QByteArray file = historycsv::headerBytes();
    for (int i = 0; i < 20; ++i) {
        QVector<quint32> values;
        if (!ModbusFrames::decodeReadRegisters(
                peer.exchange(ModbusFrames::buildReadRegisters(peer.nextId(), 10, 6)), 6, values))
            fail(QStringLiteral("sample reply refused"));
        // The time column steps by 0.1 per sample, so the fourth row is 0.3. The first two of the
        // six registers read at 10 are taken as floats.
        const QByteArray row = historycsv::formatRow(i * 0.1, double(wire::bitsToFloat(values.at(0))),
                                                     double(wire::bitsToFloat(values.at(1))));
        file += row;
        // The first three rows also become single-line seeds, with their last byte dropped.
        if (i < 3)
            save("csv_line", QStringLiteral("row_%1").arg(i), row.left(row.size() - 1));
    }
    supply.panelSetOutput(false);
    save("csv_file", "run", file);
    QByteArray crlf = file;
    // replace() changes crlf in place, so file keeps its plain line ends for the seed above.
    save("csv_file", "run_crlf", crlf.replace("\n", "\r\n"));
    save("csv_line", "column_names", "time,Vol,Cur");
}

void recordLocalFiles()
{
    // The style sheet's path comes from the build-time macro KLV_STYLE_SHEET.
    QFile css(QStringLiteral(KLV_STYLE_SHEET));
    if (!css.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(css.fileName()));
    save("stylesheet", "default_css", css.readAll());

    // sys_klv.ini is written to and read from the working directory, so a temporary one is used.
    // The previous directory is restored before dir is removed.
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (const char *language : {"Chinese", "English"}) {
        writeLanguageSetting(QLatin1String(language));
        QFile ini(QStringLiteral("sys_klv.ini"));
        if (!ini.open(QIODevice::ReadOnly))
            fail(QStringLiteral("no settings file written"));
        save("settings", QLatin1String(language), ini.readAll());
        // Removed between languages, so each seed holds the file as written for one language only.
        ini.remove();
    }
    QDir::setCurrent(previous);
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object is needed for the event loop that the sockets and simulated supplies
    // run on.
    QCoreApplication app(argc, argv);
    if (argc != 2)
        fail(QStringLiteral("usage: fuzz_make_seeds <corpus dir>"));
    corpus = QDir(QString::fromLocal8Bit(argv[1]));

    klvsim::SupplyConfig plainConfig;
    // The other two configurations are copied from this one, so all three have noise set to 0.
    // Only this one keeps the default address.
    plainConfig.noise = 0;
    klvsim::SupplyConfig gbkConfig = plainConfig;
    gbkConfig.address = QHostAddress(QStringLiteral("127.0.0.12"));
    gbkConfig.identity = QByteArray::fromHex("4b4c5632343030") + "/60V 20A/" + QByteArray::fromHex("b5e7d4b4");
    klvsim::SupplyConfig fullConfig = plainConfig;
    fullConfig.address = QHostAddress(QStringLiteral("127.0.0.13"));
    fullConfig.identity = "KLV2400/60V 20A 1200W/KLV Power Systems  ";   // 40 bytes: no NUL fits

    // If any supply fails to start, the run ends with that supply's error.
    klvsim::SimSupply plain(plainConfig), gbk(gbkConfig), full(fullConfig);
    QString error;
    for (klvsim::SimSupply *supply : {&plain, &gbk, &full})
        if (!supply->start(&error))
            fail(error);

    // UDP seeds come from all three supplies, Modbus seeds from the GBK one and history from the
    // full-identity one, then the local files are recorded.
    recordUdp(plain, gbk, full);
    recordModbus(gbk);
    recordHistory(full);
    recordLocalFiles();
    std::printf("seed corpus written to %s\n", qPrintable(corpus.absolutePath()));
    return 0;
}
