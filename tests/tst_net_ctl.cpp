// klv2400ctl's commands against simulated supplies, through the real
// executable over real sockets in this private network namespace: each
// command's effect on the supplies' registers and wire, its output, and
// the refusals that send nothing.

#include "adapterlist.h"
#include "ctlprocess.h"
#include "devpage_rig.h"
#include "modbusrequests.h"

#include <QJsonArray>
#include <QNetworkInterface>
#include <QtTest>

using namespace klvsim;
using devpage::Write;

// Registers the list of expected writes as a metatype so it can serve as a QTest data column and
// be read back with QFETCH in setWritesThePagesTransactions.
Q_DECLARE_METATYPE(QList<devpage::Write>)

namespace {

// Requests that change a supply: register writes (0x10) and block writes
// (0x40) over Modbus TCP, and the clear-alarm datagram (0x10) over UDP.
int changingRequests(const SimSupply &sim)
{
    // Counts the requests that would change a supply; a result above zero means the tool wrote
    // something.
    int n = 0;
    // Each recorded Modbus TCP request is decoded, and function codes 0x10 and 0x40 each add one,
    // since a bool adds as 0 or 1.
    for (const SeenRequest &r : decodeRequests(sim.modbusRequests()))
        n += r.function == 0x10 || r.function == 0x40;
    // The size check keeps at(1) inside datagrams shorter than two bytes; only the byte at index 1
    // is compared.
    for (const QByteArray &d : sim.udpRequests())
        n += d.size() > 1 && quint8(d.at(1)) == 0x10;
    return n;
}

// The exact datagram the tests expect a search to send; they compare the supply's received UDP
// list against it byte for byte.
const QByteArray searchRequest = QByteArray::fromHex("0042eeee6ddc");

} // namespace

// One host of simulated supplies serves the whole run: it is built once in initTestCase, and init
// returns every supply to a known state before each test and each data row.
class TestNetCtl : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests, so the three supplies and their addresses are fixed for every
    // test below.
    void initTestCase();
    void init();
    void discoverFindsEverySupplyOnce();
    void discoverChoosesOnlyOneQualifyingAdapter();
    void statusPollsManySupplies();
    void infoShowsWhatThePageReads();
    void outputAndAlarmReachTheSupply();
    void setWritesThePagesTransactions_data();
    void setWritesThePagesTransactions();
    void listFilesRoundTrip();
    void settingsWriteOneGroupWithItsCommit();
    void badArgumentsSendNothing_data();
    void badArgumentsSendNothing();
    void refusalShowsTheValueAsGiven();
    void unreachableSupply();
    void logGoesToTheChosenFolder();

private:
    SimSupply *sim(int i) { return host->supplies().at(i); }
    std::unique_ptr<TempWorkDir> work;
    std::unique_ptr<SimHost> host;
};

void TestNetCtl::initTestCase()
{
    // Fails before any process or socket is started, so outside the namespace script the tests
    // cannot reach real interfaces.
    QVERIFY2(qEnvironmentVariable("KLV_IN_NETNS") == QLatin1String("1"), "needs scripts/in-netns; nothing was sent");
    QVERIFY(QFileInfo(ctlPath()).isExecutable());
    host.reset(new SimHost);
    host->setLoopbackOnly(false);   // the adapter case searches from a veth address
    const char *identities[] = {"KLV2400-6020/60V 20A 1200W/KLV", "KLV2400-3040/30V 40A 1200W/KLV",
                                "KLV3000-6020/60V 20A/KLV"};
    for (int i = 0; i < 3; ++i) {
        SupplyConfig cfg;
        cfg.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(11 + i));
        // For i = 0 the address is 1, for i = 1 it is 0x11 (17), and for i = 2 it is 3.
        cfg.deviceAddress = quint8(i == 1 ? 0x11 : i + 1);
        cfg.identity = identities[i];
        cfg.voltageMax = i == 1 ? 30 : 60;
        cfg.currentMax = i == 1 ? 40 : 20;
        // With no noise, a reported voltage can be compared exactly against the supply's register
        // value, as statusPollsManySupplies does.
        cfg.noise = 0;
        host->addSupply(cfg);
    }
    QVERIFY(host->start());
}

void TestNetCtl::init()
{
    // The old working directory object is destroyed before the new one is made, so the two never
    // exist at the same time.
    work.reset();
    work.reset(new TempWorkDir);
    // Clears faults, alarm, output, reported function and recorded requests, so counts such as
    // udpRequests start empty in every test.
    for (SimSupply *s : host->supplies()) {
        s->clearFaults();
        s->raiseAlarm(0);
        s->panelSetOutput(false);
        s->setReportedTestFunc(-1);
        s->clearRecords();
    }
}

// The search goes out once from the address given; every KLV2400 that
// answers is printed once, the other model not at all.
void TestNetCtl::discoverFindsEverySupplyOnce()
{
    const CtlResult r = runCtl({"discover", "--bind", "127.0.0.1", "--timeout", "1", "--json"});
    QCOMPARE(r.status, 0);
    QSet<QString> found;
    for (const QJsonObject &o : r.objects("supply"))
        found << QString("%1 %2 %3").arg(o["ip"].toString()).arg(o["device_address"].toInt()).arg(o["rating"].toString());
    QCOMPARE(found, (QSet<QString>{"127.0.0.11 1 60V 20A 1200W", "127.0.0.12 17 30V 40A 1200W"}));
    // A total of two objects means the output holds nothing but the two supplies, with no error
    // objects.
    QCOMPARE(r.objects().size(), 2);
    // Exactly one search datagram reached the first supply, so the search was not repeated.
    QCOMPARE(sim(0)->udpRequests(), QList<QByteArray>{searchRequest});
}

// Two adapters that qualify by the window's rule: the candidates are
// listed and nothing is sent. With one left, the search goes out through it.
void TestNetCtl::discoverChoosesOnlyOneQualifyingAdapter()
{
    // Builds two veth pairs, with addresses on the host ends kc0 and kd0. Each command must
    // succeed, which needs the namespace's privileges.
    for (const char *args : {"link add kc0 type veth peer name kc1", "addr add 10.78.0.1/24 dev kc0",
                             "link add kd0 type veth peer name kd1", "addr add 10.79.0.1/24 dev kd0",
                             "link set kc0 up", "link set kc1 up", "link set kd0 up", "link set kd1 up"})
        QCOMPARE(QProcess::execute(QStringLiteral("ip"), QString::fromLatin1(args).split(' ')), 0);
    // Waits for the adapter list to show both new addresses before the tool runs, so the tool sees
    // the same two candidates.
    QVERIFY(waitUntil([] { return adapterCandidates(systemAdapters()).size() == 2; }, 5000));

    CtlResult r = runCtl({"discover", "--timeout", "1", "--json"});
    // Status 2 is the refusal status, which badArgumentsSendNothing also checks.
    QCOMPARE(r.status, 2);
    QSet<QString> listed;
    for (const QJsonObject &o : r.objects("adapter"))
        listed << o["address"].toString() + ' ' + o["interface"].toString();
    QCOMPARE(listed, (QSet<QString>{"10.78.0.1 kc0", "10.79.0.1 kd0"}));
    QCOMPARE(r.errLines().size(), 1);
    QVERIFY(r.err.contains("nothing was sent"));
    // Waits briefly so that a datagram sent late would still be recorded before the count is
    // checked.
    QTest::qWait(300);
    QCOMPARE(sim(0)->udpRequests().size(), 0);

    // Deleting one end of a veth pair removes its peer too, so only kc0 remains a candidate.
    QCOMPARE(QProcess::execute("ip", {"link", "del", "kd0"}), 0);
    QVERIFY(waitUntil([] { return adapterCandidates(systemAdapters()).size() == 1; }, 5000));
    r = runCtl({"discover", "--timeout", "1", "--json"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.objects("supply").size(), 2);
    QCOMPARE(sim(0)->udpRequests(), QList<QByteArray>{searchRequest});
    // Removes the remaining pair so later tests see the namespace's own adapters only.
    QCOMPARE(QProcess::execute("ip", {"link", "del", "kc0"}), 0);
}

// One call asks every supply at once; each is printed in the order given,
// a silent address is reported and makes the status 3.
void TestNetCtl::statusPollsManySupplies()
{
    sim(0)->setValue(8, 0x31);          // SEQ, output on
    sim(1)->raiseAlarm(3);              // OC
    CtlResult r = runCtl({"status", "127.0.0.11", "127.0.0.12", "127.0.0.99", "--timeout", "1", "--json"});
    QCOMPARE(r.status, 3);
    const QList<QJsonObject> s = r.objects("status");
    QCOMPARE(s.size(), 2);
    QCOMPARE(s[0]["ip"].toString(), QString("127.0.0.11"));
    QCOMPARE(s[0]["test_function"].toString(), QString("SEQ"));
    QCOMPARE(s[0]["output_on"].toBool(), true);
    QCOMPARE(s[0]["voltage_v"].toDouble(), double(sim(0)->floatValue(10)));   // the load model's, noise-free
    QCOMPARE(s[1]["alarm"].toString(), QString("OC"));
    QCOMPARE(s[1]["device_address"].toInt(), 0x11);
    QCOMPARE(r.objects("error").size(), 1);
    // The silent address yields one error object and one standard error line prefixed with the
    // tool's name and the address.
    QVERIFY(r.errLines().value(0).startsWith("klv2400ctl: 127.0.0.99: "));
    // The card's own poll, with the address the identity reply gave.
    QVERIFY(sim(1)->udpRequests().contains(QByteArray::fromHex("110300080008c75e")));
    // Without --device-address, the tool sends the search to this supply as well as the poll.
    QVERIFY(sim(1)->udpRequests().contains(searchRequest));

    sim(0)->clearRecords();
    // Three polls 0.2 s apart give three output lines. The address is given, so no search is
    // expected.
    r = runCtl({"status", "127.0.0.11", "--watch", "0.2", "--count", "3", "--device-address", "1"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.lines().size(), 3);
    QVERIFY(!sim(0)->udpRequests().contains(searchRequest));
}

void TestNetCtl::infoShowsWhatThePageReads()
{
    // Each value set here must come back in a field of the info object below.
    sim(1)->setFloatValue(82, 24.5f);
    sim(1)->setFloatValue(84, 3.25f);
    sim(1)->setValue(28, 4);
    sim(1)->setValue(228, 7);
    sim(1)->setFloatValue(232, 14.4f);
    sim(1)->setValue(242, 3600);
    const CtlResult r = runCtl({"info", "127.0.0.12", "--json"});
    QCOMPARE(r.status, 0);
    const QJsonObject o = r.objects("info").value(0);
    QCOMPARE(o["model"].toString(), QString("KLV2400-3040"));
    QCOMPARE(o["device_address"].toInt(), 0x11);
    QCOMPARE(o["voltage_max_v"].toDouble(), 30.0);
    QCOMPARE(o["current_max_a"].toDouble(), 40.0);
    // No register is set for these two, so the test expects them from the supply without any
    // setup.
    QCOMPARE(o["list_file_count"].toInt(), 10);
    QCOMPARE(o["list_step_max"].toInt(), 100);
    QCOMPARE(o["test_function"].toString(), QString("CHAR"));
    QCOMPARE(o["vi_voltage_v"].toDouble(), 24.5);
    QCOMPARE(o["vi_current_a"].toDouble(), 3.25);
    QCOMPARE(o["seq_list"].toInt(), 7);
    QCOMPARE(o["char_voltage_v"].toDouble(), 14.4);   // the float's own digits, not 14.399999618530273
    QCOMPARE(o["char_stop_time_s"].toInt(), 3600);
    // Reading info must send no register write, block write or clear-alarm datagram.
    QCOMPARE(changingRequests(*sim(1)), 0);
}

void TestNetCtl::outputAndAlarmReachTheSupply()
{
    CtlResult r = runCtl({"output", "127.0.0.11", "on"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray("127.0.0.11  output on\n"));
    QVERIFY(sim(0)->outputOn());
    r = runCtl({"output", "127.0.0.11", "off"});
    QCOMPARE(r.status, 0);
    QVERIFY(!sim(0)->outputOn());
    // Each switch is one write, with value 1 for on and 0 for off, in the order the commands ran.
    QCOMPARE(devpage::writesSeen(*sim(0)), (QList<Write>{{0xA0, 32, 1}, {0xA0, 32, 0}}));

    // Any nonzero code will do; the command must bring alarmCode back to 0 and end with the write
    // checked below.
    sim(0)->raiseAlarm(9);
    r = runCtl({"clear-alarm", "127.0.0.11", "--json"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.objects("clear_alarm").size(), 1);
    QCOMPARE(sim(0)->alarmCode(), 0);
    QCOMPARE(devpage::writesSeen(*sim(0)).last(), (Write{0xA0, 42, 1}));
}

void TestNetCtl::setWritesThePagesTransactions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QList<Write>>("writes");
    // Copies a float's raw bits into a 32-bit word, so the expected writes hold what a float
    // register receives.
    const auto f = [](float v) { quint32 bits; memcpy(&bits, &v, 4); return bits; };
    // 12.3456 rounded to 3 decimals gives 12.346. The current write repeats the 3.25 the test
    // presets, because no --current is given.
    QTest::newRow("vi, the current kept, the voltage rounded to 3 decimals")
        << QStringList{"vi", "--voltage", "12.3456"}
        << QList<Write>{{1, 82, f(12.346f)}, {1, 84, f(3.25f)}, {0xA0, 48, 1}};
    // --select adds a write of 0 to register 28 before the values.
    QTest::newRow("vi selected first") << QStringList{"vi", "--voltage", "5", "--current", "1", "--select"}
                                       << QList<Write>{{0xA0, 28, 0}, {1, 82, f(5)}, {1, 84, f(1)}, {0xA0, 48, 1}};
    QTest::newRow("seq") << QStringList{"seq", "--list", "4"} << QList<Write>{{0xA0, 228, 4}, {0xA0, 48, 1}};
    // Only the voltage and stop time are given. The other three float writes carry the values the
    // test presets on the supply.
    QTest::newRow("char, the others kept")
        << QStringList{"char", "--voltage", "14.4", "--stop-time", "600"}
        << QList<Write>{{1, 232, f(14.4f)}, {1, 234, f(2)}, {1, 236, f(14.2f)}, {1, 238, f(0.1f)},
                        {1, 240, f(10)}, {0xA0, 242, 600}, {0xA0, 48, 1}};
}

void TestNetCtl::setWritesThePagesTransactions()
{
    QFETCH(QStringList, args);
    QFETCH(QList<Write>, writes);
    SimSupply *s = sim(1);
    // These presets are the values the data rows expect to be written back unchanged.
    s->setFloatValue(84, 3.25f);
    s->setFloatValue(234, 2);
    s->setFloatValue(236, 14.2f);
    s->setFloatValue(238, 0.1f);
    s->setFloatValue(240, 10);
    const CtlResult r = runCtl(QStringList{"set", "127.0.0.12"} + args + QStringList{"--json"});
    QCOMPARE(r.status, 0);
    QCOMPARE(devpage::writesSeen(*s), writes);
    // The set object names the function as the first argument in upper case, for example vi gives
    // VI.
    QCOMPARE(r.objects("set").value(0)["function"].toString(), args.first().toUpper());
}

// A list written from CSV is stored as given and reads back as the same CSV;
// a supply without file names stores the steps and the tool says so.
void TestNetCtl::listFilesRoundTrip()
{
    // The quoted name holds a comma. The two steps cover small current and delay values and a
    // large delay, and all must survive the round trip.
    const QByteArray csv = "name,cycles,link\n\"A,B\",3,2\nvoltage,current,delay\n12,1.5,10\n0.1,0.001,86400\n";
    QFile file("in.csv");
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(csv), qint64(csv.size()));
    file.close();
    CtlResult r = runCtl({"list", "127.0.0.11", "put", "5", "in.csv"});
    QCOMPARE(r.status, 0);
    const SimListFile stored = sim(0)->listFile(5);
    QCOMPARE(stored.name, QByteArray("A,B"));
    QCOMPARE(stored.cycleTimes, 3);
    QCOMPARE(stored.linkListNumber, 2);
    QCOMPARE(stored.steps.size(), 2);
    QCOMPARE(stored.steps[1].voltage, 0.1f);
    QCOMPARE(stored.steps[1].delay, 86400.0f);
    // A single put must cause exactly one store on the supply.
    QCOMPARE(sim(0)->storeCount(), 1);

    r = runCtl({"list", "127.0.0.11", "get", "5"});
    QCOMPARE(r.status, 0);
    // Without --out the list goes to standard output, and it must be byte-identical to the file
    // put, quoting included.
    QCOMPARE(r.out, csv);
    r = runCtl({"list", "127.0.0.11", "get", "5", "--out", "out.csv", "--json"});
    QCOMPARE(r.objects("list").value(0)["steps"].toArray().size(), 2);
    QFile out("out.csv");
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), csv);

    // The supply refuses the name's block write. The put must still store the steps, succeed with
    // status 0 and print one warning.
    sim(0)->addFault(devpage::fault(FaultKind::RefuseName, 0x40, -1));
    r = runCtl({"list", "127.0.0.11", "put", "6", "in.csv", "--json"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.objects("list").value(0)["name_written"].toBool(), false);
    QCOMPARE(sim(0)->listFile(6).steps.size(), 2);
    QCOMPARE(r.errLines().size(), 1);
    QVERIFY(r.err.contains("warning"));
}

void TestNetCtl::settingsWriteOneGroupWithItsCommit()
{
    SimSupply *s = sim(0);
    const int commits = s->commitCount();
    // Two settings in one call must give exactly one commit.
    CtlResult r = runCtl({"settings", "127.0.0.11", "set", "over_voltage_v=30.126", "key_sound=off", "--json"});
    QCOMPARE(r.status, 0);
    // 30.126 rounded to 2 decimals gives 30.13.
    QCOMPARE(s->committedFloatValue(122), 30.13f);   // the dialog's 2 decimals
    QCOMPARE(s->committedValue(206), 0u);
    QCOMPARE(s->commitCount(), commits + 1);
    for (const Write &w : devpage::writesSeen(*s))   // the system group only
        QVERIFY2(w.reg < 172 || w.reg > 202, qPrintable(QString::number(w.reg)));

    // Three settings in one call again give a single commit, so the count rises by one more.
    r = runCtl({"settings", "127.0.0.11", "set", "baud_rate=38400", "device_address=1", "gateway=127.0.0.1"});
    QCOMPARE(r.status, 0);
    QCOMPARE(s->committedValue(190), 3u);
    QCOMPARE(s->committedValue(176), 0x0100007Fu);
    QCOMPARE(s->commitCount(), commits + 2);

    r = runCtl({"settings", "127.0.0.11", "get", "--json"});
    const QJsonObject o = r.objects("settings").value(0);
    QCOMPARE(o["baud_rate"].toInt(), 38400);
    QCOMPARE(o["key_sound"].toBool(), false);
    QCOMPARE(o["gateway"].toString(), QString("127.0.0.1"));
    // Reading back shows the committed values in the units and forms given to set.
    QCOMPARE(o["over_voltage_v"].toDouble(), 30.13);
}

void TestNetCtl::badArgumentsSendNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("csv");
    // Each row must be refused before anything reaches a supply. csv is empty unless the row needs
    // a list file.
    QTest::newRow("unknown command") << QStringList{"frobnicate", "127.0.0.11"} << QByteArray();
    QTest::newRow("malformed address") << QStringList{"output", "127.0.0.256", "on"} << QByteArray();
    QTest::newRow("address with a port") << QStringList{"status", "127.0.0.11:7000"} << QByteArray();
    // Just above the first supply's 60 V maximum.
    QTest::newRow("voltage over the limit") << QStringList{"set", "127.0.0.11", "vi", "--voltage", "60.001"}
                                            << QByteArray();
    QTest::newRow("end time over the page's range")
        << QStringList{"set", "127.0.0.11", "char", "--stop-time", "360001"} << QByteArray();
    QTest::newRow("list number beyond the supply's") << QStringList{"set", "127.0.0.11", "seq", "--list", "11"}
                                                     << QByteArray();
    QTest::newRow("option of another function") << QStringList{"set", "127.0.0.11", "vi", "--list", "2"}
                                                << QByteArray();
    // 25 A is above the first supply's 20 A maximum.
    QTest::newRow("run value over the limit")
        << QStringList{"run", "127.0.0.11", "--func", "vi", "--current", "25"} << QByteArray();
    QTest::newRow("interval not the window's") << QStringList{"record", "127.0.0.11", "--interval", "150"}
                                               << QByteArray();
    QTest::newRow("unknown setting") << QStringList{"settings", "127.0.0.11", "set", "colour=red"} << QByteArray();
    // No file is written for this row, so no-such.csv does not exist in the fresh working
    // directory.
    QTest::newRow("missing file") << QStringList{"list", "127.0.0.11", "put", "1", "no-such.csv"} << QByteArray();
    QTest::newRow("list CSV without its header")
        << QStringList{"list", "127.0.0.11", "put", "1", "list.csv"} << QByteArray("X,1,0\nvoltage,current,delay\n1,1,1\n");
    QTest::newRow("list name the editor refuses")
        << QStringList{"list", "127.0.0.11", "put", "1", "list.csv"}
        << QByteArray("name,cycles,link\nname with blanks,1,0\nvoltage,current,delay\n1,1,1\n");
    QTest::newRow("list delay below the editor's")
        << QStringList{"list", "127.0.0.11", "put", "1", "list.csv"}
        << QByteArray("name,cycles,link\nX,1,0\nvoltage,current,delay\n1,1,0.0004\n");
    QTest::newRow("list without steps") << QStringList{"list", "127.0.0.11", "put", "1", "list.csv"}
                                        << QByteArray("name,cycles,link\nX,1,0\nvoltage,current,delay\n");
}

// Each refusal: status 2, one line on standard error, nothing written to a supply.
void TestNetCtl::badArgumentsSendNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, csv);
    // init gives every data row a new working directory, so list.csv never carries over from an
    // earlier row.
    if (!csv.isEmpty()) {
        QFile file("list.csv");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(csv), qint64(csv.size()));
    }
    const CtlResult r = runCtl(args);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.errLines().size(), 1);
    QVERIFY2(r.err.startsWith("klv2400ctl: "), r.err.constData());
    QCOMPARE(r.out, QByteArray());
    // Only the first supply is checked, since every row addresses 127.0.0.11.
    QCOMPARE(changingRequests(*sim(0)), 0);
    QVERIFY(!sim(0)->outputOn());
}

// The refusal names the value as the user typed it, not its float widened
// to double ("60.099998474121094").
void TestNetCtl::refusalShowsTheValueAsGiven()
{
    // 60.1 is above the 60 V maximum, and it has no exact float form.
    const CtlResult r = runCtl({"set", "127.0.0.11", "vi", "--voltage", "60.1"});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(": voltage 60.1 V is outside the range "), r.err.constData());
}

void TestNetCtl::unreachableSupply()
{
    // No supply listens at this address, so the connection attempt must time out with status 3.
    const CtlResult r = runCtl({"output", "127.0.0.99", "on"});
    QCOMPARE(r.status, 3);
    QCOMPARE(r.errLines(), QList<QByteArray>{"klv2400ctl: 127.0.0.99: no Modbus TCP connection on port 502 within 3 s"});
}

// The daily log in the window's format, in the folder chosen, and nothing
// written anywhere else.
void TestNetCtl::logGoesToTheChosenFolder()
{
    // --log-dir comes before the command, and the folder is relative to the test's working
    // directory.
    const CtlResult r = runCtl({"--log-dir", "logs/ctl", "output", "127.0.0.11", "off"});
    QCOMPARE(r.status, 0);
    // The file name carries today's date, so the log is one file per day.
    const QString name = "logs/ctl/KLV2400_Log_" + QDate::currentDate().toString("yyyyMMdd") + ".txt";
    QFile log(name);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray());   // the blank line of each start
    QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  提示: klv2400ctl: 127.0.0.11: output off$")
                .match(QString::fromUtf8(lines.value(1))).hasMatch());
    // The fresh working directory must hold only the logs folder, which proves nothing was written
    // elsewhere in it.
    QCOMPARE(QDir(".").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"logs"});
}

// Generates main for the test class. The moc include is needed because the class is declared in
// this source file.
QTEST_MAIN(TestNetCtl)
#include "tst_net_ctl.moc"
