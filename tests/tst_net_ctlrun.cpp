// klv2400ctl's runs and recordings against simulated supplies, through the
// real executable: history files the window's import reads back as the
// samples, runs that end by the supply, by time and by Ctrl-C with the
// output off, a supply lost among three, and the Python example.

#include "ctlprocess.h"
#include "devpage_rig.h"
#include "historycsv.h"
#include "historyfile.h"

#include <QtTest>

#include <csignal>

using namespace klvsim;

namespace {

struct Sample {
    double time, voltage, current;
};

// Measurements are the supply's floats, printed in their shortest form.
Sample sampleOf(const QJsonObject &o)
{
    return {o["time_s"].toDouble(), double(float(o["voltage_v"].toDouble())), double(float(o["current_a"].toDouble()))};
}

// The samples a run printed with --samples --json, by supply.
QList<Sample> samplesOf(const CtlResult &r, const QString &ip)
{
    QList<Sample> list;
    for (const QJsonObject &o : r.objects("sample"))
        if (o["ip"].toString() == ip)
            list << sampleOf(o);
    return list;
}

QJsonObject summaryOf(const CtlResult &r, const QString &ip)
{
    for (const QJsonObject &o : r.objects("summary")) {
        if (o["ip"].toString() == ip)
            return o;
    }
    return {};
}

// A history file's data rows as written.
QList<QByteArray> rowsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    QList<QByteArray> lines = all.split('\n');
    if (!all.endsWith('\n') || lines.size() < 3 || lines[0] != "KLV2400Data" || lines[1] != "time,Vol,Cur")
        return {QByteArray("not a whole history file")};
    return lines.mid(2, lines.size() - 3);
}

// The rows the window's import takes from a file; -1 when it refuses it.
int importedRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const historycsv::FileReading read = historycsv::readFile(file);
    return read.refusal == historycsv::FileReading::Refusal::None ? read.curves.times.size() : -1;
}

// Samples as the file holds them: six significant digits.
QList<QByteArray> rowsFor(const QList<Sample> &samples)
{
    QList<QByteArray> rows;
    for (const Sample &s : samples)
        rows << historycsv::formatRow(s.time, s.voltage, s.current).chopped(1);
    return rows;
}

} // namespace

class TestNetCtlRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void recordedFileImportsAsTheSamples();
    void recordEndsWhenTheOutputGoesOff();
    void runEndsByTime_data();
    void runEndsByTime();
    void runThatNeverComesOnFails();
    void ctrlCDuringRunLeavesTheOutputOff();
    void killedRecordingKeepsItsRows();
    void supplyLostDuringRecordOfThree();
    void pythonExampleRunsAChargeTest();

private:
    std::unique_ptr<TempWorkDir> work;
};

void TestNetCtlRun::initTestCase()
{
    QVERIFY2(qEnvironmentVariable("KLV_IN_NETNS") == QLatin1String("1"), "needs scripts/in-netns; nothing was sent");
    QVERIFY(QFileInfo(ctlPath()).isExecutable());
}

void TestNetCtlRun::init()
{
    work.reset();
    work.reset(new TempWorkDir);
}

// Every sample is one row, in the window's format and name, and the
// window's import takes every row.
void TestNetCtlRun::recordedFileImportsAsTheSamples()
{
    auto sim = devpage::startSim("127.0.0.21");
    sim->panelSetOutput(true);
    const CtlResult r = runCtl({"record", "127.0.0.21", "--duration", "2", "--samples", "--json"});
    QCOMPARE(r.status, 0);
    const QList<Sample> samples = samplesOf(r, "127.0.0.21");
    QVERIFY(samples.size() >= 15);
    QCOMPARE(samples.first().time, 0.0);
    const QJsonObject summary = summaryOf(r, "127.0.0.21");
    QCOMPARE(summary["end"].toString(), QString("duration"));
    QCOMPARE(summary["samples"].toInt(), samples.size());
    const QString path = summary["file"].toString();
    QVERIFY2(QRegularExpression("^historyData/127\\.0\\.0\\.21_\\d{14}\\.csv$").match(path).hasMatch(),
             qPrintable(path));
    QCOMPARE(rowsOf(path), rowsFor(samples));
    QCOMPARE(importedRows(path), samples.size());
}

void TestNetCtlRun::recordEndsWhenTheOutputGoesOff()
{
    auto sim = devpage::startSim("127.0.0.22");
    QProcess ctl;
    startCtl(ctl, {"record", "127.0.0.22", "--until-off", "--json"});
    QTest::qWait(1500);   // off at the start: the recording waits for a run
    sim->panelSetOutput(true);
    QTest::qWait(1500);
    sim->panelSetOutput(false);
    const CtlResult r = finishCtl(ctl);
    QVERIFY2(r.status == 0, r.err + r.out);
    QCOMPARE(summaryOf(r, "127.0.0.22")["end"].toString(), QString("output_off"));
}

void TestNetCtlRun::runEndsByTime_data()
{
    QTest::addColumn<bool>("leaveOn");
    QTest::newRow("switched off at the end") << false;
    QTest::newRow("--leave-on") << true;
}

// VI never ends by itself: --duration ends it, with the output off unless
// --leave-on; the function and its settings were written first, as the page does.
void TestNetCtlRun::runEndsByTime()
{
    QFETCH(bool, leaveOn);
    auto sim = devpage::startSim("127.0.0.23");
    QStringList args{"run", "127.0.0.23", "--func", "vi", "--voltage", "5", "--current", "1", "--duration", "1.5",
                     "--json"};
    if (leaveOn)
        args << "--leave-on";
    const CtlResult r = runCtl(args);
    QCOMPARE(r.status, 0);
    QCOMPARE(sim->outputOn(), leaveOn);
    const QJsonObject summary = summaryOf(r, "127.0.0.23");
    QCOMPARE(summary["end"].toString(), QString("duration"));
    QCOMPARE(summary["function"].toString(), QString("VI"));
    QVERIFY(summary["file"].isNull());   // no --record
    const QList<devpage::Write> writes = devpage::writesSeen(*sim);
    QList<devpage::Write> expected{{0xA0, 28, 0}, {1, 82, 0x40A00000}, {1, 84, 0x3F800000}, {0xA0, 48, 1},
                                   {0xA0, 32, 1}};
    if (!leaveOn)
        expected.append({0xA0, 32, 0});
    QCOMPARE(writes, expected);
}

// A SEQ run of an empty list ends before any status read sees the output on.
void TestNetCtlRun::runThatNeverComesOnFails()
{
    auto sim = devpage::startSim("127.0.0.24");
    sim->setListFile(3, SimListFile());
    const CtlResult r = runCtl({"run", "127.0.0.24", "--func", "seq", "--list", "3", "--json"});
    QCOMPARE(r.status, 1);
    QCOMPARE(summaryOf(r, "127.0.0.24")["end"].toString(), QString("never_on"));
    QCOMPARE(r.errLines().size(), 1);
}

// Ctrl-C: the output goes off before the tool exits, and the file holds
// every sample, whole.
void TestNetCtlRun::ctrlCDuringRunLeavesTheOutputOff()
{
    auto sim = devpage::startSim("127.0.0.25");
    QProcess ctl;
    startCtl(ctl, {"run", "127.0.0.25", "--func", "vi", "--record", "--samples", "--json"});
    QVERIFY(waitUntil([&] { return sim->outputOn(); }, 10000));
    QTest::qWait(1000);
    QVERIFY(::kill(pid_t(ctl.processId()), SIGINT) == 0);
    const CtlResult r = finishCtl(ctl);
    QCOMPARE(r.status, 130);
    QVERIFY(!sim->outputOn());
    QCOMPARE(devpage::writesSeen(*sim).last(), (devpage::Write{0xA0, 32, 0}));
    const QJsonObject summary = summaryOf(r, "127.0.0.25");
    QCOMPARE(summary["end"].toString(), QString("interrupted"));
    QCOMPARE(summary["saved"].toBool(), true);
    const QList<Sample> samples = samplesOf(r, "127.0.0.25");
    QVERIFY(samples.size() >= 5);
    QCOMPARE(rowsOf(summary["file"].toString()), rowsFor(samples));
}

// Killed outright (SIGKILL) mid-recording: no summary, no clean close, yet
// the file holds every sample printed up to a second before the kill, each
// row whole, and nothing it never printed.
void TestNetCtlRun::killedRecordingKeepsItsRows()
{
    auto sim = devpage::startSim("127.0.0.27");
    sim->panelSetOutput(true);
    QProcess ctl;
    startCtl(ctl, {"record", "127.0.0.27", "--samples", "--json"});
    QList<Sample> printed;
    QByteArray pending;
    const bool enough = waitUntil([&] {
        pending += ctl.readAllStandardOutput();
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(pending.left(end)).object();
            pending.remove(0, end + 1);
            if (o["type"].toString() == "sample")
                printed << sampleOf(o);
        }
        return printed.size() >= 30;
    }, 20000);
    QVERIFY(::kill(pid_t(ctl.processId()), SIGKILL) == 0);
    QVERIFY(ctl.waitForFinished(5000));
    QVERIFY(enough);
    QCOMPARE(ctl.exitStatus(), QProcess::CrashExit);

    const QStringList files = QDir("historyData").entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QList<QByteArray> rows = rowsOf("historyData/" + files.first());
    QCOMPARE(importedRows("historyData/" + files.first()), rows.size());
    const double lastSecond = printed.last().time - 1.0;
    const int due = int(std::count_if(printed.begin(), printed.end(), [&](const Sample &s) { return s.time <= lastSecond; }));
    QVERIFY2(rows.size() >= due, qPrintable(QStringLiteral("%1 rows of %2 due").arg(rows.size()).arg(due)));
    QVERIFY(rows.size() <= printed.size() + 1);   // at most the one sample still on its way to stdout
    QCOMPARE(rows.mid(0, printed.size()), rowsFor(printed).mid(0, rows.size()));
}

// One of three supplies dies: after the window's 20 s it is lost, its file
// holds every sample received, the others record to the end; status 4.
void TestNetCtlRun::supplyLostDuringRecordOfThree()
{
    std::unique_ptr<SimSupply> sims[3];
    QStringList ips;
    for (int i = 0; i < 3; ++i) {
        ips << QString("127.0.0.%1").arg(31 + i);
        sims[i] = devpage::startSim(ips.last());
        sims[i]->panelSetOutput(true);
    }
    QProcess ctl;
    startCtl(ctl, QStringList{"record"} + ips + QStringList{"--duration", "26", "--samples", "--json"});
    QTest::qWait(2000);
    sims[1].reset();   // its sockets close; nothing answers any more
    const CtlResult r = finishCtl(ctl, 40000);
    QCOMPARE(r.status, 4);
    QCOMPARE(r.objects("error").size(), 1);
    QCOMPARE(r.objects("error").first()["ip"].toString(), ips[1]);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject summary = summaryOf(r, ips[i]);
        QCOMPARE(summary["end"].toString(), QString(i == 1 ? "lost" : "duration"));
        const QList<Sample> samples = samplesOf(r, ips[i]);
        QCOMPARE(rowsOf(summary["file"].toString()), rowsFor(samples));
        if (i == 1) {   // every sample up to the moment it died, none after
            QVERIFY(samples.size() >= 10);
            QVERIFY(samples.last().time < 3);
        } else {
            QVERIFY2(samples.last().time > 25, qPrintable(QString::number(samples.last().time)));
        }
    }
}

// The example in docs/ runs as a user would run it, with Python.
void TestNetCtlRun::pythonExampleRunsAChargeTest()
{
    auto sim = devpage::startSim("127.0.0.26");
    QProcess python;
    python.setProgram("/usr/bin/python3");
    python.setArguments({QStringLiteral(KLV_SOURCE_DIR "/docs/examples/charge_test.py"), "127.0.0.26", "--ctl",
                         ctlPath()});
    python.start();
    const CtlResult r = finishCtl(python, 60000);
    QVERIFY2(r.status == 0, r.err.constData());
    QVERIFY(r.out.contains("charge ended at the end voltage"));
    QVERIFY(!sim->outputOn());
    QCOMPARE(sim->committedValue(28), 4u);
    QCOMPARE(sim->committedFloatValue(236), 12.5f);
    QCOMPARE(QDir("historyData").entryList({"127.0.0.26_*.csv"}).size(), 1);
}

QTEST_MAIN(TestNetCtlRun)
#include "tst_net_ctlrun.moc"
