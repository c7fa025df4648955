// The device page against simulated supplies over Modbus TCP: connecting,
// output, alarm, every way a run ends and its history file, the plot tool
// bar, and closing pages in the main window.

#include "devpage_rig.h"
#include "devwidget_klv2400.h"
#include "filedialoganswerer.h"
#include "fulldisk.h"
#include "mainwindow.h"
#include "mycustomplot.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QHelpEvent>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace devpage;
using klvsim::FaultKind;
namespace reg = klvsim::reg;

namespace {

const QString kHost = QStringLiteral("127.0.0.21");

QCPGraph *graphOf(QObject *plot) { return qobject_cast<QCustomPlot *>(plot)->graph(0); }
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
bool waitCount(const QSignalSpy &spy, int n) { return waitUntil([&] { return spy.count() >= n; }, 10000); }

QString historyFile(const QString &ip)
{
    const QStringList names = QDir("historyData").entryList({ip + "_*.csv"}, QDir::Files);
    return names.size() == 1 ? "historyData/" + names.first() : QString();
}

QString writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
    return QFileInfo(name).absoluteFilePath();
}

// The rows of a closed history file without their times, or what is wrong
// with its header, line ends or times (the first at 0, never going back).
QList<QByteArray> fileValues(const QString &path)
{
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (!bytes.startsWith("KLV2400Data\ntime,Vol,Cur\n") || !bytes.endsWith('\n') || bytes.contains('\r'))
        return {"malformed or missing: " + path.toUtf8()};
    QList<QByteArray> values;
    double time = 0;
    for (const QByteArray &row : bytes.trimmed().split('\n').mid(2)) {
        const QByteArray rowTime = row.left(row.indexOf(','));
        const bool bad = rowTime.toDouble() < time || (values.isEmpty() && rowTime != "0");
        values << (bad ? "bad time: " + row : row.mid(rowTime.size() + 1));
        time = rowTime.toDouble();
    }
    return values;
}

// The values of every sample received, as the file should hold them.
QList<QByteArray> sampleValues(const QSignalSpy &samples)
{
    QList<QByteArray> values;
    for (const QList<QVariant> &args : samples) {
        const auto s = args.first().value<ST_SamplingValue>();
        values << QByteArray::number(double(s.voltage), 'g', 6) + ',' + QByteArray::number(double(s.current), 'g', 6);
    }
    return values;
}

} // namespace

class TestNetDevPage : public QObject
{
    Q_OBJECT
    TempWorkDir workDir;   // before the log's first use
    std::unique_ptr<klvsim::SimSupply> sim;
    std::unique_ptr<DevWidget_KLV2400> page;
    std::unique_ptr<LogRecorder> log;
    std::unique_ptr<QSignalSpy> samples;
    QDateTime clock;   // the page's own, when it is given one
    QList<QUrl> urls;

    // A page shown and connected to sim, started at kHost unless the test started its own.
    bool openPage(bool fakeClock = false)
    {
        if (!sim)
            sim = startSim(kHost);
        page.reset(new DevWidget_KLV2400);
        clock = QDateTime::currentDateTime();
        if (fakeClock)
            page->deviceDriver().setClock([this] { return clock; });
        page->resize(1200, 800);
        page->show();
        samples.reset(new QSignalSpy(&page->deviceDriver(), &DevDriver_KLV2400::sigPassSamplingValue));
        return page->openDevice(sim->config().address.toString());
    }
    bool waitForSamples(int more) { return waitCount(*samples, samples->count() + more); }
    bool startRun(int n) { return click("tbtn_startOutput"), sim->outputOn() && waitForSamples(n); }
    void echo() { page->deviceDriver().onEchoTimeOut(); }
    void panel(bool on) { sim->panelSetOutput(on), echo(); }   // the supply's own output key
    void click(const char *name, QObject *on = nullptr) { child<QAbstractButton>(on ? on : page.get(), name)->click(); }
    template <typename T = QWidget>
    T *w(const char *name) { return child<T>(page.get(), name); }
    QString text(const char *label) { return w<QLabel>(label)->text(); }
    bool outputShown() { return !w("widget_isOutput")->isHidden(); }
    bool marked(const char *field) { return !w(field)->styleSheet().isEmpty(); }   // the fields have no style of their own
    QColor colourOf(const char *label)
    {
        auto *l = w<QLabel>(label);
        l->ensurePolished();
        return l->palette().color(l->foregroundRole());
    }
    int state() { return page->deviceDriver().connectState(); }
    int points(const char *plot = "widget_plot_Vol") { return graphOf(w(plot))->dataCount(); }
    void pick(const QString &path)
    {
        FileDialogAnswerer picker(path);
        click("tbtn_plotImport");
        QCOMPARE(picker.titles, QStringList{QStringLiteral("选择文件")});
    }
public:
    Q_INVOKABLE void openUrl(const QUrl &url) { urls << url; }   // stands in for the file manager
private slots:
    void init() { log.reset(new LogRecorder); }
    void cleanup()
    {
        samples.reset();
        page.reset();
        sim.reset();
        for (const char *folder : {"historyData", "plotShot"})
            QDir(folder).removeRecursively(), QFile::remove(folder);
    }
    void connectAndReconnectAfterFailure()
    {
        sim = startSim(kHost);
        sim->setFloatValue(reg::Voltage, 5.0f);   // output off: the reading stands as set
        sim->addFault(fault(FaultKind::Delay, 0x42, reg::DevInfoBlock, 1, 150));
        QStringList shown;   // busy indicator texts and boxes, seen from inside the program's event loops
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            QString over;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->inherits("frmProgressWait"))
                    for (QLabel *label : t->findChildren<QLabel *>())
                        shown << label->text(), over = "under busy indicator: ";
            for (QWidget *t : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(t))
                    if (box->isVisible() && !box->property("seen").toBool()) {
                        box->setProperty("seen", true);
                        shown << over + box->windowTitle() + "|" + box->text();
                        box->buttons().first()->click();
                    }
        });
        watcher.start(5);
        QVERIFY(openPage());
        QVERIFY(shown.contains(QStringLiteral("正在连接设备...")));
        flushDeletes();
        for (QWidget *t : QApplication::topLevelWidgets())
            QVERIFY(!t->isVisible() || !t->inherits("frmProgressWait"));   // no busy window left on screen
        QCOMPARE(text("lab_connectState"), QStringLiteral("已连接"));
        QCOMPARE(w("lab_connectState")->styleSheet(), QStringLiteral("color: #008000;"));
        QVERIFY(log->has(QStringLiteral("设备连接成功，连接IP127.0.0.21"), CAppLog::Info));
        QCOMPARE(text("lab_voltage"), QStringLiteral("5.0000"));   // the first echo is read at once
        QVERIFY(!outputShown());
        QVERIFY(w("btn_alarm")->isHidden());
        click("tbtn_disconnectDev");
        QCOMPARE(w("lab_connectState")->styleSheet(), QStringLiteral("color: #cccccc;"));

        // TCP connects, the limits read fails: the link is dropped again and the
        // indicator is gone before the box. Clicked as a slot of the running
        // program is, so deferred deletions wait for this loop.
        sim->addFault(fault(FaultKind::ErrorByte, 0x42, reg::DevInfoBlock, 1));
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] { click("tbtn_connectDev"), loop.quit(); });
        loop.exec();
        QCOMPARE(shown.filter("|"), QStringList{QStringLiteral("提示|设备连接失败,请检查设备连接!")});
        QVERIFY(log->has(QStringLiteral("连接设备，连接IP127.0.0.21"), CAppLog::Info));
        QVERIFY(log->has(QStringLiteral("设备连接失败，连接IP127.0.0.21"), CAppLog::Error));
        QCOMPARE(state(), int(ModbusDriver::Disconnected));
        QVERIFY(!page->isConnecting());
        QVERIFY(w("tbtn_connectDev")->isEnabled());
        click("tbtn_connectDev");   // the next try goes through and the echo runs again
        QCOMPARE(log->count(QStringLiteral("连接设备，连接IP127.0.0.21")), 2);
        QCOMPARE(state(), int(ModbusDriver::ConnectedTcp));
        QCOMPARE(colourOf("lab_current"), QColor(0, 65, 0));   // live again
        QCOMPARE(shown.filter("|").size(), 1);
        sim->clearRecords();
        QVERIFY(waitUntil([&] { return readsAt(*sim, reg::Status) >= 1; }, 3000));
    }
    // An alarm shows on its button, explained in its tooltip, and every
    // change reaches the log: a warning when raised, a line when gone.
    void alarmShownLoggedAndClearedOnlyOnYes()
    {
        QVERIFY(openPage());
        QVERIFY(startRun(2));
        auto *alarm = w<QAbstractButton>("btn_alarm");
        sim->raiseAlarm(3);   // an over-current trip switches the output off
        echo();
        QCOMPARE(alarm->text(), QStringLiteral("OC"));
        QCOMPARE(alarm->toolTip(), QStringLiteral("报警 OC（代码3，输出过流）\n点击清除报警"));
        const QString raised = QStringLiteral("127.0.0.21设备报警：OC（代码3，输出过流）");
        QVERIFY(log->has(raised, CAppLog::Warning));
        QVERIFY(log->indexOf(raised) < log->indexOf(QStringLiteral("127.0.0.21设备结束输出")));
        echo();   // still raised: told once
        QCOMPARE(log->count(QStringLiteral("设备报警")), 1);
        sim->clearRecords();
        MessageBoxAnswerer answerer(QStringLiteral("否"));
        alarm->click();
        QCOMPARE(answerer.titles, QStringList{QStringLiteral("提示")});
        QCOMPARE(answerer.texts, QStringList{QStringLiteral("是否清除当前报警？")});
        QVERIFY(writesSeen(*sim).isEmpty());
        answerer.setButtonText(QStringLiteral("是"));
        alarm->click();
        QCOMPARE(writesSeen(*sim), (QList<Write>{{0xA0, reg::ClearAlarm, 1}}));
        QCOMPARE(sim->alarmCode(), 0);
        QVERIFY(!alarm->isHidden());   // shown until an echo reports no alarm
        QCOMPARE(log->count(QStringLiteral("设备报警已清除")), 0);
        echo();
        QVERIFY(alarm->isHidden());
        QVERIFY(log->has(QStringLiteral("127.0.0.21设备报警已清除：OC（代码3，输出过流）"), CAppLog::Info));
        QVERIFY(alarm->toolTip().isEmpty());

        // Raised and cleared at the supply (or from its card): the page tells all the same.
        for (auto [code, name] : {std::pair{16, "FAULT（代码16，电源故障）"}, {7, "NULL（代码7，保留代码的报警）"},
                                  {31, "31（代码31，电源说明书中的报警代码）"}}) {
            sim->raiseAlarm(code);
            echo();
            QVERIFY2(log->has(QStringLiteral("127.0.0.21设备报警：") + name, CAppLog::Warning), name);
        }
        sim->raiseAlarm(0);
        echo();
        QVERIFY(log->has(QStringLiteral("127.0.0.21设备报警已清除：31（代码31，电源说明书中的报警代码）"), CAppLog::Info));
        QCOMPARE(log->count(QStringLiteral("设备报警")), 6);
    }
    void unsentSetpointsAreMarkedAndAskedAbout_data()
    {
        QTest::addColumn<int>("function");      // selector position: 0 VI, 1 SEQ
        QTest::addColumn<bool>("typed");        // a field of that function changed, not set
        QTest::addColumn<QString>("answer");    // to the question
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<bool>("started");
        QTest::newRow("nothing typed: no question") << 0 << false << "" << false << true;
        QTest::newRow("是 sets them, then starts") << 0 << true << "是" << false << true;
        QTest::newRow("是, the setting fails: no start") << 0 << true << "是" << true << false;
        QTest::newRow("否 starts on the supply's values") << 0 << true << "否" << false << true;
        QTest::newRow("取消 does not start") << 0 << true << "取消" << false << false;
        QTest::newRow("SEQ list number, 是") << 1 << true << "是" << false << true;
    }
    // A value typed but not sent with 设置 is marked until the supply has it;
    // starting the output with marked fields of the running function asks first.
    void unsentSetpointsAreMarkedAndAskedAbout()
    {
        QFETCH(int, function);
        QFETCH(bool, typed);
        QFETCH(QString, answer);
        QFETCH(bool, writeFails);
        QFETCH(bool, started);
        QVERIFY(openPage());   // VI set point 24.5 V, 3.25 A; list file 1
        auto *vol = w<QDoubleSpinBox>("sbox_VI_vol");
        auto *list = w<QComboBox>("cbox_SEQ_number");
        w<QComboBox>("cbox_testFunc")->setCurrentIndex(function);
        QVERIFY(!marked("sbox_VI_vol"));
        vol->setValue(5.0);
        QVERIFY(marked("sbox_VI_vol"));
        QCOMPARE(vol->toolTip(), QStringLiteral("已修改，尚未设置到设备（设备当前值：24.500）"));
        vol->setValue(24.5);   // typed back to the supply's value: no mark
        QVERIFY(!marked("sbox_VI_vol"));
        QVERIFY(vol->toolTip().isEmpty());
        auto *stopVol = w<QDoubleSpinBox>("sbox_chargStopVol");
        stopVol->setValue(stopVol->value() + 1);   // another function's field: marked, never asked about
        QVERIFY(marked("sbox_chargStopVol"));
        if (typed && function == 0)
            vol->setValue(5.0);
        if (typed && function == 1) {
            sim->setListFile(4, klvsim::SimListFile{"RUN4", 1, 0, {{5.0f, 1.0f, 60.0f}}});   // a list that runs a minute
            list->setCurrentIndex(3);
        }
        QVERIFY(!marked("sbox_VI_cur"));
        if (writeFails)
            sim->addFault(fault(FaultKind::Exception, 0x10, reg::SetVoltage));
        const quint32 listBefore = sim->committedValue(reg::SeqFile);

        MessageBoxAnswerer answerer(answer);
        click("tbtn_startOutput");
        const QString names = function == 0 ? QStringLiteral("电压") : QStringLiteral("序列号");
        QCOMPARE(answerer.texts.value(0), typed ? QStringLiteral("以下测试参数已修改但尚未设置到设备：%1。\n"
                                                                 "是：先设置这些参数，再开始输出\n"
                                                                 "否：按设备当前的参数开始输出\n取消：不开始输出").arg(names)
                                                : QString());
        QCOMPARE(answerer.texts.size(), writeFails ? 2 : int(typed));   // and the setting's own failure box
        QCOMPARE(sim->outputOn(), started);
        QCOMPARE(outputShown(), started);
        const bool sent = typed && answer == "是" && !writeFails;
        QCOMPARE(sim->committedFloatValue(reg::SetVoltage), function == 0 && sent ? 5.0f : 24.5f);
        QCOMPARE(sim->committedValue(reg::SeqFile), function == 1 && sent ? 4u : listBefore);
        QCOMPARE(vol->value(), function == 0 && typed && answer != "否" ? 5.0 : 24.5);   // 否 shows the supply's
        QCOMPARE(marked(function == 0 ? "sbox_VI_vol" : "cbox_SEQ_number"), typed && !sent && answer != "否");
        QVERIFY(marked("sbox_chargStopVol"));
    }
    void startAndStopOutput()
    {
        QVERIFY(openPage());
        panel(true);   // a run from the supply's panel is sampled, but neither logged as started nor filed
        QVERIFY(waitForSamples(3));
        panel(false);
        QVERIFY(log->has(QStringLiteral("127.0.0.21设备结束输出"), CAppLog::Info));
        QCOMPARE(log->count(QStringLiteral("设备开始输出")), 0);
        QCOMPARE(log->count(QStringLiteral("数据文件")), 0);

        sim->addFault(fault(FaultKind::Exception, 0x10, reg::Output, 1));
        MessageBoxAnswerer answerer;
        click("tbtn_startOutput");
        QCOMPARE(answerer.texts, QStringList{QStringLiteral("设备输出失败，请重试!")});
        QVERIFY(log->has(QStringLiteral("127.0.0.21设备输出失败！"), CAppLog::Error));
        QVERIFY(!outputShown());
        samples->clear();   // still idle, so the next click tries again; sampling starts at once
        sim->clearRecords();
        click("tbtn_startOutput");
        QVERIFY(sim->outputOn());
        QVERIFY(outputShown());
        QVERIFY(readsAt(*sim, reg::Voltage) >= 1);
        QCOMPARE(text("lab_isOutput"), QStringLiteral(" 正在输出"));
        QVERIFY(log->has(QStringLiteral("127.0.0.21设备开始输出"), CAppLog::Info));
        const QString path = historyFile(kHost);
        sim->clearRecords();
        click("tbtn_startOutput");   // while on: nothing sent
        QVERIFY(writesSeen(*sim).isEmpty());
        QVERIFY(waitForSamples(3));
        click("tbtn_stopOutput");   // changes nothing on the page until the supply reports it
        QCOMPARE(writesSeen(*sim), (QList<Write>{{0xA0, reg::Output, 0}}));
        QVERIFY(!sim->outputOn());
        QVERIFY(outputShown());
        echo();
        QVERIFY(!outputShown());
        QVERIFY(log->has(QStringLiteral("127.0.0.21设备结束输出,数据文件已保存"), CAppLog::Info));
        QCOMPARE(fileValues(path), sampleValues(*samples));
    }
    void runEndsAnyWay_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("outputAfter");
        QTest::addColumn<bool>("connectedAfter");
        QTest::newRow("run end at the supply") << "run end" << false << true;
        QTest::newRow("supply lost") << "lost" << true << false;
        QTest::newRow("disconnect, 是 switches off") << "是" << false << false;
        QTest::newRow("disconnect, 否 leaves it on") << "否" << true << false;
        QTest::newRow("disconnect, 取消 changes nothing") << "取消" << true << true;
        QTest::newRow("page destroyed") << "destroyed" << true << false;
    }
    // Whichever way a run ends, its file is closed holding every sample.
    void runEndsAnyWay()
    {
        QFETCH(QString, how);
        QFETCH(bool, outputAfter);
        QFETCH(bool, connectedAfter);
        QVERIFY(openPage(how == "lost"));
        QVERIFY(startRun(3));
        echo();
        const QString reading = text("lab_voltage");
        const QString path = historyFile(kHost);
        MessageBoxAnswerer answerer(how);
        if (how == "run end")
            panel(false);
        else if (how == "lost") {
            sim->addFault(fault(FaultKind::Silent, -1, -1));
            clock = clock.addSecs(25);
            echo();
            QCOMPARE(answerer.texts, QStringList{QStringLiteral("127.0.0.21设备连接已断开！")});
            QVERIFY(log->has(QStringLiteral("127.0.0.21设备失去连接，请检查网络是否正常！"), CAppLog::Error));
        } else if (how == "destroyed")
            page.reset();
        else {
            click("tbtn_disconnectDev");
            QCOMPARE(answerer.texts, QStringList{QStringLiteral("当前设备正在输出,是否关闭输出？")});
            QCOMPARE(log->has(QStringLiteral("127.0.0.21设备连接已断开"), CAppLog::Info), !connectedAfter);
        }
        QCOMPARE(sim->outputOn(), outputAfter);
        if (page) {
            QCOMPARE(state() != ModbusDriver::Disconnected, connectedAfter);
            QCOMPARE(outputShown(), how == "取消");
            QCOMPARE(text("lab_connectState"), connectedAfter ? QStringLiteral("已连接") : QStringLiteral("未连接"));
            QCOMPARE(w("tbtn_connectDev")->isEnabled(), !connectedAfter);
            QCOMPARE(w("tbtn_startOutput")->isEnabled(), connectedAfter);
            // Without a link the readout keeps its numbers, greyed as no longer live.
            if (!connectedAfter)
                QCOMPARE(text("lab_voltage"), reading);
            QCOMPARE(colourOf("lab_voltage") == QColor(0, 65, 0), connectedAfter);
            QCOMPARE(colourOf("lab_power").saturation() == 0, !connectedAfter);
        }
        if (how == "取消")
            return;   // the run goes on
        const int received = samples->count();
        sim->clearRecords();
        QTest::qWait(1300);   // no sampling behind a closed file, no polling without a link
        QCOMPARE(samples->count(), received);
        QCOMPARE(sim->modbusRequests().isEmpty(), !connectedAfter);
        QCOMPARE(fileValues(path), sampleValues(*samples));
    }
    void startWhoseReplyIsLost_data()
    {
        QTest::addColumn<int>("writeFault");
        QTest::addColumn<bool>("statusReadFails");
        QTest::addColumn<bool>("carriedOut");
        QTest::newRow("switched on, the reply malformed") << int(FaultKind::WrongLength) << false << true;
        QTest::newRow("switched on, reply and status read lost") << int(FaultKind::WrongLength) << true << true;
        QTest::newRow("refused by the supply") << int(FaultKind::Exception) << false << false;
    }
    // The start's write reached the supply but its reply did not: the
    // supply's status decides, and a run the button started is recorded
    // whenever the page learns of it. A run from the panel still has no file.
    void startWhoseReplyIsLost()
    {
        QFETCH(int, writeFault);
        QFETCH(bool, statusReadFails);
        QFETCH(bool, carriedOut);
        QVERIFY(openPage());
        page->deviceDriver().stopEcho();   // the test's echo() stands for each tick
        sim->addFault(fault(FaultKind(writeFault), 0x10, reg::Output, 1));
        if (statusReadFails)
            sim->addFault(fault(FaultKind::WrongLength, 0x03, reg::Status, 1));
        MessageBoxAnswerer boxes;
        click("tbtn_startOutput");
        QCOMPARE(sim->outputOn(), carriedOut);
        const bool knownAtOnce = carriedOut && !statusReadFails;
        QCOMPARE(boxes.texts.size(), knownAtOnce ? 0 : 1);
        QCOMPARE(log->count(QStringLiteral("127.0.0.21设备输出失败！")), knownAtOnce ? 0 : 1);
        echo();   // the next tick: what the supply says now holds
        QCOMPARE(outputShown(), carriedOut);
        QCOMPARE(log->count(QStringLiteral("127.0.0.21设备开始输出")), carriedOut ? 1 : 0);
        panel(carriedOut ? false : true);   // ended at the panel; or a run of the panel's own
        if (!carriedOut) {
            QVERIFY(outputShown());
            panel(false);
        }
        QCOMPARE(log->count(QStringLiteral("数据文件已保存")), carriedOut ? 1 : 0);
        QCOMPARE(QDir("historyData").entryList(QDir::Files).size(), carriedOut ? 1 : 0);
        if (carriedOut)
            QCOMPARE(fileValues(historyFile(kHost)), sampleValues(*samples));
    }
    void lossInsideTheStart_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("address");
        QTest::newRow("in the output write") << 0x10 << int(reg::Output);
        QTest::newRow("in the run's first sample read") << 0x03 << int(reg::Voltage);
    }
    // The echo that fires while the start button waits on the supply is
    // refused as busy, and with the supply silent for over 20 s that is the
    // loss: the operator is told once, and what the log says happened did.
    void lossInsideTheStart()
    {
        QFETCH(int, function);
        QFETCH(int, address);
        const bool inTheWrite = function == 0x10;
        QVERIFY(openPage(true));
        MessageBoxAnswerer boxes;
        sim->addFault(fault(FaultKind::Delay, function, address, 1, 250));
        clock = clock.addSecs(21);
        QTimer::singleShot(150, page.get(), [this] { echo(); });   // the echo timer's tick, inside the wait
        click("tbtn_startOutput");
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("127.0.0.21设备连接已断开！")});
        QCOMPARE(state(), int(ModbusDriver::Disconnected));
        QVERIFY(!outputShown());
        QStringList runLines;   // the page's account of the run, in order
        for (const auto &line : log->lines)
            if (line.first.contains(QStringLiteral("设备开始输出")) || line.first.contains(QStringLiteral("设备失去连接")))
                runLines << line.first.mid(line.first.indexOf(kHost));
        QStringList expected{QStringLiteral("127.0.0.21设备失去连接，请检查网络是否正常！")};
        if (!inTheWrite)
            expected.prepend(QStringLiteral("127.0.0.21设备开始输出"));
        QCOMPARE(runLines, expected);
        QCOMPARE(log->count(QStringLiteral("设备输出失败")), 0);
        // A run that began has its file, closed before the box; none otherwise.
        const QStringList files = QDir("historyData").entryList(QDir::Files);
        QCOMPARE(files.size(), inTheWrite ? 0 : 1);
        if (!inTheWrite)
            QCOMPARE(fileValues(historyFile(kHost)), sampleValues(*samples));
        const int received = samples->count();
        QTest::qWait(300);
        QCOMPARE(samples->count(), received);   // nothing sampled behind the lost link
    }
    // Killed (SIGKILL) in the middle of a recorded run, the program leaves a
    // file that imports back with every sample it received up to a second
    // before the kill.
    void killedInTheMiddleOfARun()
    {
        sim = startSim(kHost);
        QTemporaryDir workingDir;
        QProcess recorder;
        recorder.setWorkingDirectory(workingDir.path());
        recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        recorder.start(KLV_RECORDRUN, {kHost});
        struct Printed { qint64 ms; QByteArray values; };
        QList<Printed> printed;   // every sample the recorder received, as it said so
        const bool enough = waitUntil([&] {
            while (recorder.canReadLine()) {
                const QList<QByteArray> fields = recorder.readLine().trimmed().split(' ');
                if (fields.size() == 3)
                    printed.append({fields.at(1).toLongLong(), fields.at(2)});
            }
            return printed.size() >= 30;
        }, 20000);
        recorder.kill();
        QVERIFY(recorder.waitForFinished(5000));
        QVERIFY(enough);
        QCOMPARE(recorder.exitStatus(), QProcess::CrashExit);

        const QStringList files = QDir(workingDir.filePath("historyData")).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        page.reset(new DevWidget_KLV2400);   // the program's own import reads it back
        MessageBoxAnswerer boxes;
        pick(workingDir.filePath("historyData/" + files.first()));
        QCOMPARE(boxes.texts, QStringList());
        const auto volts = graphOf(w("widget_plot_Vol"))->data(), amps = graphOf(w("widget_plot_Cur"))->data();
        const qint64 lastSecond = printed.last().ms - 1000;
        const int due = int(std::count_if(printed.begin(), printed.end(), [&](const Printed &p) { return p.ms <= lastSecond; }));
        QVERIFY2(volts->size() >= due, qPrintable(QStringLiteral("%1 rows of %2 due").arg(volts->size()).arg(due)));
        for (int i = 0; i < qMin(volts->size(), printed.size()); ++i)
            QCOMPARE(QByteArray::number(volts->at(i)->value, 'g', 6) + ',' + QByteArray::number(amps->at(i)->value, 'g', 6),
                     printed.at(i).values);
    }
    // The soak's run without a file: a start waits out another page's failing
    // echo (the waits nest), its run ends at once by an alarm, and the next
    // start, 1.1 s after the first click, falls in the same second as the
    // first run's file name. Both runs keep their own file and rows.
    void restartInTheSecondOfASlowStart()
    {
        MessageBoxAnswerer boxes;
        sim = startSim(QStringLiteral("127.0.0.31"));
        const auto failing = startSim(QStringLiteral("127.0.0.32"));
        DevWidget_KLV2400 other;
        QVERIFY(openPage());
        QVERIFY(other.openDevice(QStringLiteral("127.0.0.32")));
        QVERIFY(waitUntil([] { return QTime::currentTime().msec() / 50 == 4; }, 3000));   // 0.2 s into a second
        QElapsedTimer sinceClick;
        sinceClick.start();
        failing->addFault(fault(FaultKind::Silent, 0x03, reg::Status, 3));
        sim->addFault(fault(FaultKind::Delay, 0x10, reg::Output, 1, 100));
        QTimer::singleShot(30, &other, [&] { other.deviceDriver().onEchoTimeOut(); });
        QList<QList<QByteArray>> runs;
        for (int run = 0; run < 2; ++run) {
            samples->clear();
            click("tbtn_startOutput");
            sim->raiseAlarm(3);   // ends the run at the next echo
            echo();
            runs << sampleValues(*samples);
            sim->raiseAlarm(0);
            QVERIFY(waitUntil([&] { return sinceClick.elapsed() >= 1100; }, 3000));
        }
        const QStringList files = QDir("historyData").entryList(QDir::Files, QDir::Time | QDir::Reversed);
        QCOMPARE(files.size(), 2);
        QCOMPARE(fileValues("historyData/" + files.at(0)), runs.at(0));
        QCOMPARE(fileValues("historyData/" + files.at(1)), runs.at(1));
    }
    // A run started within the same second as the one before (ended at once
    // by an alarm or at the panel) and a second picture in one second get
    // names of their own: no file is ever written over.
    void nothingWrittenOver()
    {
        QVERIFY(openPage());
        const QDateTime now = QDateTime::currentDateTime();
        QMap<QString, QByteArray> earlier;   // what earlier runs and pictures left under every name of the next seconds
        QVERIFY(QDir().mkpath("historyData"));
        QVERIFY(QDir().mkpath("plotShot"));
        for (int s = 0; s < 20; ++s)
            for (const char *name : {"'historyData/127.0.0.21_'yyyyMMddhhmmss'.csv'", "'plotShot/127.0.0.21_'yyyyMMddhhmmss'.png'"}) {
                const QString path = now.addSecs(s).toString(name);
                earlier.insert(path, "earlier " + path.toUtf8());
                writeFile(path, earlier.value(path));
            }
        const auto newFiles = [&](const char *folder) {
            QStringList names;
            for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Time | QDir::Reversed))
                if (!earlier.contains(QString(folder) + '/' + name))
                    names << QString(folder) + '/' + name;
            return names;
        };
        QList<QList<QByteArray>> runs;
        for (int run = 0; run < 2; ++run) {
            samples->clear();
            QVERIFY(startRun(3));
            panel(false);
            runs << sampleValues(*samples);
        }
        MessageBoxAnswerer boxes;
        click("tbtn_plotPDFPrint"), click("tbtn_plotPDFPrint");
        const QStringList files = newFiles("historyData"), pictures = newFiles("plotShot");
        QCOMPARE(files.size(), 2);
        QCOMPARE(pictures.size(), 2);
        const QRegularExpression suffixed("^(.*_\\d{14})_(\\d+)\\.(csv|png)$");
        for (const QString &path : files + pictures) {
            const QRegularExpressionMatch m = suffixed.match(path);
            QVERIFY2(m.hasMatch(), qPrintable(path));
            QVERIFY2(earlier.contains(m.captured(1) + '.' + m.captured(3)), qPrintable(path));   // the taken name, suffixed
        }
        QCOMPARE(fileValues(files.at(0)), runs.at(0));
        QCOMPARE(fileValues(files.at(1)), runs.at(1));
        for (const QString &picture : pictures)
            QVERIFY2(!QImage(picture).isNull(), qPrintable(picture));
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
            QFile file(it.key());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), it.value());
        }
    }
    // A failing link shows in the connection label's tooltip and warns in
    // the log at ten time-outs in a minute, long before the supply is lost.
    void linkHealthOnThePage()
    {
        QVERIFY(openPage());
        sim->addFault(fault(FaultKind::WrongLength, 0x03, reg::Status, 1));
        sim->addFault(fault(FaultKind::Silent, 0x03, reg::Status, 10));
        for (int read = 0; read < 5; ++read)
            echo();
        QCOMPARE(log->count(QStringLiteral("127.0.0.21设备通信不稳定：最近一分钟读取超时10次，请检查网络连接！")), 1);
        QVERIFY(log->has(QStringLiteral("127.0.0.21设备通信不稳定：最近一分钟读取超时10次，请检查网络连接！"), CAppLog::Warning));
        QLabel *label = w<QLabel>("lab_connectState");
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(label, &hover);
        const QStringList tip = label->toolTip().split('\n');
        QCOMPARE(tip.size(), 7);
        QCOMPARE(tip.at(0), QStringLiteral("通信状况（自连接以来）"));
        QCOMPARE(tip.at(2), QStringLiteral("超时：10（最近一分钟10次）"));
        QCOMPARE(tip.at(3), QStringLiteral("异常回复：1"));
        QCOMPARE(tip.at(4), QStringLiteral("丢弃的过期回复：0"));
        QVERIFY2(QRegularExpression("^往返时间：最近\\d+\\.\\d ms，最长\\d+\\.\\d ms$").match(tip.at(6)).hasMatch(),
                 qPrintable(tip.at(6)));
    }
    void pauseAndResume()
    {
        QVERIFY(openPage());
        QVERIFY(startRun(2));
        auto *pause = w<QAbstractButton>("tbtn_plotPause");
        pause->click();
        const int drawn = samples->count();
        QCOMPARE(points(), drawn);
        QVERIFY(waitForSamples(4));
        QCOMPARE(points(), drawn);   // nothing drawn while paused
        QCOMPARE(points("widget_plot_Cur"), drawn);
        const int received = samples->count();
        pause->click();   // resume: all held samples at once, the view at the last
        QCOMPARE(points("widget_plot_Cur"), received);
        QCOMPARE(graphOf(w("widget_plot_Cur"))->data()->at(received - 1)->value,
                 double(samples->last().first().value<ST_SamplingValue>().current));
        QCOMPARE(w<MyCustomPlot>("widget_plot_Vol")->xAxis->range().upper,
                 graphOf(w("widget_plot_Vol"))->data()->at(received - 1)->key);
        pause->setChecked(true);   // unchecked without its click, the held samples go out with the next one
        QVERIFY(waitForSamples(3));
        pause->setChecked(false);
        QCOMPARE(points(), received);
        QVERIFY(waitForSamples(1));
        QCOMPARE(points(), samples->count());
        const auto keys = graphOf(w("widget_plot_Vol"))->data();
        for (int i = 1; i < keys->size(); ++i)
            QVERIFY(keys->at(i - 1)->key <= keys->at(i)->key);
        pause->click();   // a run ending while paused keeps every row: rows are written as samples come
        QVERIFY(waitForSamples(3));
        click("tbtn_stopOutput");
        echo();
        QCOMPARE(fileValues(historyFile(kHost)), sampleValues(*samples));
        QVERIFY(points() < samples->count());
    }
    void unwritableHistory_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("folder cannot be made") << false;
        QTest::newRow("disk full") << true;
    }
    void unwritableHistory()
    {
        QFETCH(bool, diskFull);
        std::unique_ptr<FullDisk> full(diskFull ? new FullDisk("historyData") : nullptr);
        if (full && !full->ok())
            QSKIP("no private mount namespace here to make a full disk in");
        if (!diskFull)
            writeFile("historyData", "a file where the folder belongs");
        QVERIFY(openPage());
        QVERIFY(startRun(3));
        QCOMPARE(points(), samples->count());   // the run goes on
        panel(false);
        QVERIFY(log->has(QStringLiteral("127.0.0.21设备结束输出，数据文件未能完整写入！"), CAppLog::Error));
        QCOMPARE(log->count(QStringLiteral("数据文件已保存")), 0);
        QCOMPARE(log->count(QStringLiteral("数据文件无法创建")), diskFull ? 0 : 1);
        panel(true);   // reported once: a following run from the supply's panel has no file
        QVERIFY(waitForSamples(1));
        panel(false);
        QCOMPARE(log->count(QStringLiteral("设备结束输出")), 2);
        QCOMPARE(log->count(QStringLiteral("未能完整写入")), 1);
    }
    void plotToolBar()
    {
        page.reset(new DevWidget_KLV2400);   // no supply
        auto *vol = w<MyCustomPlot>("widget_plot_Vol"), *cur = w<MyCustomPlot>("widget_plot_Cur");
        for (int t = 0; t < 5; ++t)   // what a previous run left
            cur->addPoint(t, 1 + t);
        const QCPRange y = cur->yAxis->range();
        MessageBoxAnswerer boxes;
        pick(QString());   // cancelled: nothing
        const QString gone = writeFile("gone.csv", "KLV2400Data\ntime,Vol,Cur\n0,1,2\n");
        {   // a file gone between the pick and the read is refused like a bad one; the curves stay
            FileDialogAnswerer picker(gone);
            picker.afterPicking = [gone] { QFile::remove(gone); };
            click("tbtn_plotImport");
        }
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("文件格式错误！")});
        QCOMPARE(points("widget_plot_Cur"), 5);
        pick(writeFile("run 1.csv", "KLV2400Data \t\r\ntime,Vol,Cur\r\n"));   // no rows: curves emptied, axes kept
        QCOMPARE(points("widget_plot_Cur"), 0);
        QVERIFY(!w("lab_csvFileName")->isHidden());
        QCOMPARE(cur->yAxis->range(), y);
        QCOMPARE(text("lab_importPlotName"), QStringLiteral("run 1.csv"));

        // The time window takes effect when editing is finished.
        auto *window = w<QSpinBox>("sbox_plotPointSize");
        QCOMPARE(window->value(), 100000);
        window->setValue(10);
        QCOMPARE(vol->windowSeconds(), 100000);
        emit window->editingFinished();
        QCOMPARE(vol->windowSeconds(), 10);
        QCOMPARE(cur->windowSeconds(), 10);

        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
        click("tbtn_folderOpen");
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(QFileInfo("historyData").isDir());
        QCOMPARE(urls, QList<QUrl>{QUrl::fromLocalFile(QDir::currentPath() + "/historyData")});
        writeFile("plotShot", "in the way of the folder");
        click("tbtn_plotPDFPrint");
        QCOMPARE(boxes.titles.last(), QStringLiteral("提示"));
        QCOMPARE(boxes.texts.last(), QStringLiteral("曲线图片保存失败！"));
    }
    // No text the program sets widens the window: a 200-character file name
    // is shown shortened, whole in its tooltip, and the card pane keeps its width.
    void longImportNameKeepsTheWindowsWidth()
    {
        sim = startSim(kHost);
        MainWindow window;
        window.resize(1280, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QMetaObject::invokeMethod(&window, "onConnectDevice", Q_ARG(QString, kHost));
        auto *tabs = child<QTabWidget>(&window, "tabWidget");
        QCOMPARE(tabs->count(), 1);
        QWidget *shown = tabs->widget(0);
        auto *cardPane = child<QWidget>(&window, "widget_4");
        QTest::qWait(50);   // laid out
        const int cardPaneWidth = cardPane->width();
        const QString name = "long_" + QString(191, QLatin1Char('r')) + ".csv";
        const QString path = writeFile(name, "KLV2400Data\ntime,Vol,Cur\n0,12,1\n1,12,1.5\n");
        {
            FileDialogAnswerer picker(path);
            child<QAbstractButton>(shown, "tbtn_plotImport")->click();
        }
        auto *label = child<QLabel>(shown, "lab_importPlotName");
        QVERIFY(label->isVisible());
        QTest::qWait(50);
        QCOMPARE(window.width(), 1280);
        QCOMPARE(cardPane->width(), cardPaneWidth);
        QCOMPARE(label->text(), name);
        QCOMPARE(label->toolTip(), name);
        QVERIFY(label->width() < label->fontMetrics().horizontalAdvance(name));   // drawn shortened
        QVERIFY(label->geometry().right() < child<QWidget>(shown, "label_4")->geometry().left());
        QFile::remove(path);
    }
    // A supply dies mid-run while another runs on: the loss comes with the echo
    // 20 s after the last good one, its file holds every sample received, and
    // the other page records on undisturbed.
    void supplyKilledMidRun()
    {
        MessageBoxAnswerer boxes;
        sim = startSim(QStringLiteral("127.0.0.31"));
        const auto living = startSim(QStringLiteral("127.0.0.32"));
        DevWidget_KLV2400 other;
        const QDateTime frozen = QDateTime::currentDateTime();
        other.deviceDriver().setClock([frozen] { return frozen; });
        QSignalSpy otherSamples(&other.deviceDriver(), &DevDriver_KLV2400::sigPassSamplingValue);
        QVERIFY(openPage(true));
        QVERIFY(other.openDevice(QStringLiteral("127.0.0.32")));
        click("tbtn_startOutput"), click("tbtn_startOutput", &other);
        QVERIFY(waitForSamples(5));
        QVERIFY(waitCount(otherSamples, 5));
        const QString dyingFile = historyFile("127.0.0.31"), otherFile = historyFile("127.0.0.32");

        sim.reset();   // gone with its sockets: every read fails from now on
        const int received = samples->count();
        QVERIFY(waitCount(otherSamples, otherSamples.count() + 3));
        QCOMPARE(samples->count(), received);
        QVERIFY(boxes.texts.isEmpty());
        clock = clock.addSecs(21);
        QVERIFY(waitUntil([&] { return !boxes.texts.isEmpty(); }, 10000));
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("127.0.0.31设备连接已断开！")});
        QVERIFY(!page->deviceDriver().echoRunning());
        QVERIFY(!page->deviceDriver().samplingRunning());
        QCOMPARE(fileValues(dyingFile), sampleValues(*samples));
        QVERIFY(waitCount(otherSamples, otherSamples.count() + 5));
        click("tbtn_stopOutput", &other);
        other.deviceDriver().onEchoTimeOut();
        QVERIFY(log->has(QStringLiteral("127.0.0.32设备结束输出,数据文件已保存"), CAppLog::Info));
        QCOMPARE(fileValues(otherFile), sampleValues(otherSamples));
    }
    // Closing a tab or the window: a page that outputs asks first, a page in
    // its connect wait refuses; closing leaves outputs on and links quiet.
    void closingPages()
    {
        const auto outputting = startSim("127.0.0.41"), failing = startSim("127.0.0.46");
        sim = startSim("127.0.0.43");
        failing->addFault(fault(FaultKind::ErrorByte, 0x42, reg::DevInfoBlock));
        MainWindow window;
        window.show();
        auto *tabs = child<QTabWidget>(&window, "tabWidget");
        auto connectTo = [&](const char *ip) {   // what a device card's connect button does
            QMetaObject::invokeMethod(&window, "onConnectDevice", Q_ARG(QString, QString(ip)));
            return QPointer<DevWidget_KLV2400>(qobject_cast<DevWidget_KLV2400 *>(tabs->widget(tabs->count() - 1)));
        };
        MessageBoxAnswerer answerer(QStringLiteral("否"));
        QVERIFY(!connectTo("127.0.0.46"));   // a failed open adds no tab
        QCOMPARE(answerer.texts, QStringList{QStringLiteral("设备连接失败,请检查设备连接!")});
        const auto first = connectTo("127.0.0.41"), connecting = connectTo("127.0.0.43");
        QCOMPARE(tabs->count(), 2);
        click("tbtn_startOutput", first);
        emit tabs->tabCloseRequested(0);   // not the current tab: asked all the same
        QCOMPARE(answerer.texts.last(), QStringLiteral("当前设备正在输出，是否确认关闭？"));
        QCOMPARE(tabs->count(), 2);
        answerer.setButtonText(QStringLiteral("是"));
        emit tabs->tabCloseRequested(0);
        QCOMPARE(tabs->count(), 1);
        flushDeletes();
        QVERIFY(first.isNull());
        QVERIFY(outputting->outputOn());

        click("tbtn_disconnectDev", connecting);
        sim.reset();   // nobody listens: the reconnect waits out its full connect time
        bool tried = false, tabKept = false, windowKept = false;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (tried || !connecting || !connecting->isConnecting())
                return;
            tried = true;
            emit tabs->tabCloseRequested(0);
            window.close();
            tabKept = tabs->count() == 1 && tabs->widget(0) == connecting;
            windowKept = window.isVisible();
        });
        closer.start(20);
        click("tbtn_connectDev", connecting);
        flushDeletes();
        QVERIFY(tried);
        QVERIFY(tabKept);
        QVERIFY(windowKept);
        QVERIFY(connecting);
        QCOMPARE(log->count(QStringLiteral("127.0.0.43设备正在连接，请在连接结束后关闭")), 2);
        QCOMPARE(answerer.texts.mid(3), QStringList{QStringLiteral("设备连接失败,请检查设备连接!")});

        sim = startSim("127.0.0.43");   // back again: once connected the window closes without a question
        click("tbtn_connectDev", connecting);
        QCOMPARE(connecting->deviceDriver().connectState(), int(ModbusDriver::ConnectedTcp));
        click("tbtn_startOutput", connecting);
        QVERIFY(window.close());
        flushDeletes();
        QVERIFY(connecting.isNull());
        QCOMPARE(answerer.texts.size(), 4);
        QVERIFY(sim->outputOn());
        sim->clearRecords(), outputting->clearRecords();
        QTest::qWait(1200);
        QVERIFY(sim->modbusRequests().isEmpty());
        QVERIFY(outputting->modbusRequests().isEmpty());
    }
};

QTEST_MAIN(TestNetDevPage)
#include "tst_net_devpage.moc"
