// The settings dialog and the sequence list editor against a simulated
// supply over a real Modbus TCP connection: what they read, and exactly
// which registers and values they write back.

#include "capplog.h"
#include "devdriver_klv2400.h"
#include "doublespinboxdelegate.h"
#include "listsettingdialog.h"
#include "modbusrequests.h"
#include "readonlydelegate.h"
#include "simregmap.h"
#include "simsupply.h"
#include "systemsettingdialog.h"
#include "testsupport.h"

#include <QtTest>
#include <QtWidgets>

#include <cstring>
#include <memory>

using namespace klvsim;
using Rows = QList<QVariantList>;
using Writes = QList<QPair<int, quint32>>;

namespace {

// The simulated supply listens on this loopback address; log lines are matched from this host text
// onward, and the driver connects here once for all tests.
const QString kHost = QStringLiteral("127.0.0.11");
// The success text for saving list file 1, used alone as box text and, with a device prefix, as
// the log message.
const QString kSaved = QStringLiteral("列表文件1参数设置成功！");
// The registers the system tab writes, Commit included; the data-driven clamp test uses this list
// to open tab 0 for these and tab 1 for all others.
const QList<int> kSystemRegs{reg::Priority,      reg::OverVol,      reg::OverCul,  reg::OverPow,  reg::LowVol,
                             reg::StopDelayTime, reg::PowerOffSave, reg::WatchDog, reg::KeySound, reg::Commit};
// The name block of list file 1; file 2's block is one higher.
const int kFirstNameBlock = reg::NameBlockBase + 1;

// Reinterprets the float's bits as a 32-bit value so expected float register writes compare with
// the recorded request values, e.g. floatBits(13.75f) for the edited over-voltage.
quint32 floatBits(float v) { quint32 b; std::memcpy(&b, &v, 4); return b; }

// Start address and value of every request with this function code; the
// value is that of a one-value write.
Writes requests(const SimSupply &sim, int function = 0x10)
{
    Writes seen;
    // Requests are decoded from the raw Modbus traffic the simulator recorded, in send order; 0x10
    // is Write Multiple Registers and 0x03 is Read Holding Registers.
    for (const SeenRequest &r : decodeRequests(sim.modbusRequests()))
        if (r.function == function)
            seen.append({r.address, r.value});
    return seen;
}

quint32 written(const SimSupply &sim, int reg)
{
    quint32 value = 0xDEADBEEF;
    // Later writes to the same register overwrite earlier ones, so the result is the last value
    // sent; 0xDEADBEEF stays when the register was never written.
    for (const auto &w : requests(sim))
        value = w.first == reg ? w.second : value;
    return value;
}

template <typename T = QWidget>
T *ch(QObject *parent, const QString &name) { return parent->findChild<T *>(name); }
// A real mouse click, so the button's clicked signal fires as it does for a user.
void click(QObject *d, const char *button) { QTest::mouseClick(ch<QPushButton>(d, button), Qt::LeftButton); }
QComboBox *combo(QObject *d, const char *name) { return ch<QComboBox>(d, name); }
QSpinBox *spin(QObject *d, const char *name) { return ch<QSpinBox>(d, name); }
QLineEdit *edit(QObject *d, const char *name) { return ch<QLineEdit>(d, name); }
QAbstractItemModel *model(QObject *d) { return ch<QTableView>(d, "tableView")->model(); }
// One expected table row: step number, then the values of columns 1 to 3; column 1 has the voltage
// delegate and column 3 the delay delegate.
QVariantList row(int step, double v, double c, double d) { return {step, v, c, d}; }
// Writes through the model with the edit role, without opening a delegate editor.
void setCell(QObject *d, int r, int c, double v) { model(d)->setData(model(d)->index(r, c), v); }

// Types the way the user does, so validators and editing-finished apply.
void typeInto(QWidget *w, const QString &text, bool finish = false)
{
    // Focus first so a Return and the editing-finished handling behave as they do for a user.
    w->setFocus();
    // A line edit is emptied; a spin box has its text selected so the first typed character
    // replaces it.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->clear();
    else
        static_cast<QAbstractSpinBox *>(w)->selectAll();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    // Return only when asked, so the length tests can show that an unfinished edit changes
    // nothing.
    if (finish)
        QTest::keyClick(w, Qt::Key_Return);
}

// Reads the four columns of every row as variants, in the shape row() builds.
Rows tableRows(QObject *d)
{
    QAbstractItemModel *m = model(d);
    Rows rows;
    for (int r = 0; r < m->rowCount(); ++r)
        rows << QVariantList{m->data(m->index(r, 0)), m->data(m->index(r, 1)), m->data(m->index(r, 2)),
                             m->data(m->index(r, 3))};
    return rows;
}

} // namespace

// All tests share one simulated supply and one driver connection made in initTestCase; each test
// opens one dialog into dialog, which cleanup destroys.
class TestNetDialogs : public QObject
{
    Q_OBJECT

    TempWorkDir workDir;
    // Recreated in init, so its recorded titles and texts hold only the current test's message
    // boxes.
    std::unique_ptr<MessageBoxAnswerer> boxes;
    // Replacing the held dialog deletes the previous one.
    std::unique_ptr<QDialog> dialog;
    // Parented to the test object, which deletes it.
    SimSupply *sim = nullptr;
    DevDriver_KLV2400 driver;
    // Each log message from the host text onward, paired with its log type.
    QList<QPair<QString, int>> logLines;

    QDialog *openSettings(int tab = 0)
    {
        // Construction reads the supply's registers, so a failed read shows its box during this
        // call.
        dialog.reset(new SystemSettingDialog(&driver, ST_DevInfo{60, 0, 20, 0, 1200, 0, 20, 200}));
        // The tab is chosen before OK because OK writes only the registers of the current tab.
        ch<QTabWidget>(dialog.get(), "tabWidget")->setCurrentIndex(tab);
        return dialog.get();
    }
    ListSettingDialog *openEditor(bool withLimits = true)
    {
        auto *d = new ListSettingDialog(&driver);
        dialog.reset(d);
        // A voltage range, then a current range, then 20 (the file combo then holds 20 entries)
        // and 200, the same counts the simulator is configured with.
        if (withLimits)
            d->setListLimits(0, 60, 0, 20, 20, 200);
        return d;
    }
    bool logged(const QString &message, CAppLog::LogType type) const
    {
        // Rebuilds the trimmed form the log connection stores: host, message, newline.
        return logLines.contains({QStringLiteral("%1%2\n").arg(kHost, message), type});
    }
    QStringList texts() const { return boxes->texts; }
    void expectBox(const QString &text) const
    {
        QCOMPARE(boxes->titles.last(), QStringLiteral("提示"));
        QCOMPARE(texts().last(), text);
    }

private slots:
    void initTestCase()
    {
        // Connected before the driver connects, so every later log message is captured.
        connect(CAppLog::instance(), &CAppLog::sigPassMsg, this, [this](QString msg, int type) {
            // Cutting at the host text drops the leading time stamp, so expected lines need no
            // clock.
            logLines.append({msg.mid(msg.indexOf(kHost)), type});   // without the time stamp
        });
        SupplyConfig config;
        config.address = QHostAddress(kHost);
        config.listFileCount = 20;
        config.listStepMax = 200;
        sim = new SimSupply(config, this);
        QString error;
        QVERIFY2(sim->start(&error), qPrintable(error));
        driver.initTransport();
        // Port 502 is the standard Modbus TCP port.
        QVERIFY(driver.connectDevice(kHost, 502));
    }

    void init()
    {
        sim->clearFaults();
        // Every register the tests read is reset, since tests write to the shared simulator;
        // addresses are stored low byte first, so 0x0164A8C0 shows as 192.168.100.1.
        for (auto rv : Writes{{reg::Priority, 1},          {reg::StopDelayTime, 30},      {reg::PowerOffSave, 1},
                              {reg::WatchDog, 77},         {reg::KeySound, 0},            {reg::IpAddr, 0x0164A8C0},
                              {reg::Mask, 0x00FFFFFF},     {reg::Gateway, 0xFE64A8C0},    {reg::DynamicIp, 1},
                              {reg::Baudrate, 4},          {reg::Parity, 2},              {reg::Protocol, 1},
                              {reg::DevAddr, 17}})
            sim->setValue(quint16(rv.first), rv.second);
        for (auto rv : QList<QPair<int, float>>{
                 {reg::OverVol, 12.5f}, {reg::OverCul, 3.25f}, {reg::OverPow, 500.0f}, {reg::LowVol, 2.5f}})
            sim->setFloatValue(quint16(rv.first), rv.second);
        // File 1: name, cycle count 3, link list number 2, and three steps of voltage, current and
        // delay.
        sim->setListFile(1, SimListFile{"FILE1", 3, 2, {{1.5f, 0.5f, 1.0f}, {2.0f, 1.0f, 2.5f}, {3.25f, 1.5f, 0.1f}}});
        // The second step's delay of 86400 is the delay maximum the editor allows.
        sim->setListFile(2, SimListFile{"SECOND", 7, 0, {{10.0f, 2.0f, 5.0f}, {0.0f, 0.0f, 86400.0f}}});
        // 2000 ms selects combo index 4; the failure tests check this value survives.
        driver.setSamplingInterval(2000);
        // Records are cleared after setup so each test starts with empty records.
        sim->clearRecords();
        logLines.clear();
        boxes.reset(new MessageBoxAnswerer);
    }

    void cleanup() { dialog.reset(); }

    // ------------------------------------------------------------ settings

    void eachTabWritesOnlyItsRegisters()
    {
        QDialog *d = openSettings();
        d->show();
        // Reading the 2 s interval selects index 4, and index 5 below means 5 s, which becomes
        // 5000 ms after OK.
        QCOMPARE(combo(d, "cbox_intervalTime")->currentIndex(), 4);   // 2s
        QCOMPARE(edit(d, "edit_ipAddr")->text(), QStringLiteral("192.168.100.1"));
        combo(d, "cbox_priority")->setCurrentIndex(0);
        ch<QDoubleSpinBox>(d, "dsbox_overVol")->setValue(13.75);
        combo(d, "cbox_keyboardSound")->setCurrentIndex(1);
        combo(d, "cbox_intervalTime")->setCurrentIndex(5);   // 5s
        edit(d, "edit_ipAddr")->setText(QStringLiteral("10.0.0.2"));
        combo(d, "cbox_protocol")->setCurrentIndex(0);
        spin(d, "sbox_devAddr")->setValue(200);
        // Clearing here leaves only the traffic of the OK press.
        sim->clearRecords();
        click(d, "btn_ok");
        // The hidden rows (watchdog, dynamic IP) are still written back as read; a commit ends
        // the group. Nothing is read back.
        QCOMPARE(requests(*sim),
                 (Writes{{reg::Priority, 0},     {reg::OverVol, floatBits(13.75f)}, {reg::OverCul, floatBits(3.25f)},
                         {reg::OverPow, floatBits(500.0f)}, {reg::LowVol, floatBits(2.5f)},
                         {reg::StopDelayTime, 30}, {reg::PowerOffSave, 1},          {reg::WatchDog, 77},
                         {reg::KeySound, 1},       {reg::Commit, 1}}));
        // OK sends no read requests.
        QVERIFY(requests(*sim, 0x03).isEmpty());
        QCOMPARE(driver.samplingInterval(), 5000);
        QVERIFY(logged(QStringLiteral("系统参数设置成功"), CAppLog::Info));
        QCOMPARE(texts(), QStringList{QStringLiteral("系统参数设置成功！")});
        QVERIFY(d->isVisible());   // stays open

        // OK on the connection tab sends the connection registers, ending with Commit.
        ch<QTabWidget>(d, "tabWidget")->setCurrentIndex(1);
        // The interval combo belongs to the system tab, so the interval stays at 5000 ms.
        combo(d, "cbox_intervalTime")->setCurrentIndex(0);   // system tab: not sent from here
        sim->clearRecords();
        click(d, "btn_ok");
        // Address bytes 10, 0, 0, 2 from low to high.
        QCOMPARE(requests(*sim), (Writes{{reg::IpAddr, 0x0200000A}, {reg::Mask, 0x00FFFFFF},
                                         {reg::Gateway, 0xFE64A8C0}, {reg::DynamicIp, 1}, {reg::Baudrate, 4},
                                         {reg::Parity, 2}, {reg::Protocol, 0}, {reg::DevAddr, 200},
                                         {reg::Commit, 1}}));
        QCOMPARE(driver.samplingInterval(), 5000);
        QVERIFY(logged(QStringLiteral("连接参数设置成功"), CAppLog::Info));
        expectBox(QStringLiteral("连接参数设置成功！"));
    }

    // No commit and no new sampling interval unless every write worked.
    void failedWriteSendsNoCommitAndKeepsInterval()
    {
        // Each case gives the tab, the register whose write fails and how many writes were sent: a
        // failing OverVol stops after Priority and OverVol (2), a failing Commit comes after all
        // 10, a failing Mask after IpAddr and Mask (2).
        for (auto [tab, failing, sentCount] :
             {std::make_tuple(0, int(reg::OverVol), 2), {0, reg::Commit, 10}, {1, reg::Mask, 2}}) {
            QDialog *d = openSettings(tab);
            // Index 7 is an interval that must not take effect after the failed group.
            combo(d, "cbox_intervalTime")->setCurrentIndex(7);
            sim->clearRecords();
            sim->addFault(FaultRule{FaultKind::Exception, 0x10, failing});
            const int commits = sim->commitCount();
            click(d, "btn_ok");
            // Faults are cleared at once so the next iteration's dialog can read.
            sim->clearFaults();
            QCOMPARE(requests(*sim).size(), sentCount);
            // The commit count stays the same even when the failing write is the commit itself.
            QCOMPARE(sim->commitCount(), commits);
            QCOMPARE(driver.samplingInterval(), 2000);
            const QString group = tab == 0 ? QStringLiteral("系统参数设置失败") : QStringLiteral("连接参数设置失败");
            QVERIFY(logged(group, CAppLog::Error));
            expectBox(group + QStringLiteral("！"));
            QCOMPARE(combo(d, "cbox_intervalTime")->currentIndex(), 7);   // the user's choice stays
        }
    }

    void oddValuesAreWrittenBackAsReadOrClamped_data()
    {
        QTest::addColumn<int>("reg");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("sent");
        // A combo value no item matches goes back as read (the supply may refuse it), never as -1.
        QTest::newRow("priority 7") << int(reg::Priority) << 7.0 << 7.0;
        QTest::newRow("protocol 3") << int(reg::Protocol) << 3.0 << 3.0;
        // Values outside the dialog's ranges are clamped before the write: 75 V goes out as 60, -3
        // as 0.
        QTest::newRow("over-voltage above limit (float)") << int(reg::OverVol) << 75.0 << 60.0;
        QTest::newRow("low voltage below 0 (float)") << int(reg::LowVol) << -3.0 << 0.0;
        QTest::newRow("stop delay") << int(reg::StopDelayTime) << 5000000.0 << 3600000.0;
        QTest::newRow("hidden watchdog") << int(reg::WatchDog) << 9999.0 << 3600.0;
        // The device address is clamped into 1..247, the Modbus unit address range.
        QTest::newRow("device address 0") << int(reg::DevAddr) << 0.0 << 1.0;
        QTest::newRow("device address 247") << int(reg::DevAddr) << 247.0 << 247.0;
        QTest::newRow("device address 248") << int(reg::DevAddr) << 248.0 << 247.0;
    }

    void oddValuesAreWrittenBackAsReadOrClamped()
    {
        QFETCH(int, reg);
        QFETCH(double, stored);
        QFETCH(double, sent);
        // The register table decides whether the stored and sent values are floats or plain
        // integers.
        const bool isFloat = regInfo(quint16(reg))->type == RegType::Float;
        driver.setSamplingInterval(150);   // not in the list: no selection, and kept
        isFloat ? sim->setFloatValue(quint16(reg), float(stored)) : sim->setValue(quint16(reg), quint32(stored));
        // Opens the tab that owns the register, since only that tab's registers are written.
        QDialog *d = openSettings(kSystemRegs.contains(reg) ? 0 : 1);
        QCOMPARE(combo(d, "cbox_intervalTime")->currentIndex(), -1);
        sim->clearRecords();
        click(d, "btn_ok");
        // Compares the last value written to the register, as float bits where needed.
        QCOMPARE(written(*sim, reg), isFloat ? floatBits(float(sent)) : quint32(sent));
        QCOMPARE(driver.samplingInterval(), 150);
    }

    void failedReadShowsBoxAndWritesNothing()
    {
        // Read requests fail at the over-voltage register, so opening the dialog hits the fault.
        sim->addFault(FaultRule{FaultKind::Exception, 0x03, reg::OverVol});
        QDialog *d = openSettings();
        expectBox(QStringLiteral("配置参数获取失败！"));
        QCOMPARE(ch<QDoubleSpinBox>(d, "dsbox_overVol")->value(), 0.0);   // nothing half-read shown
        // After the failed read, no read at the IP address register appears in the record.
        QVERIFY(!requests(*sim, 0x03).contains({reg::IpAddr, 0}));
        QVERIFY(requests(*sim).isEmpty());
    }

    void addressesAreValidatedAndPartialOnesRefused()
    {
        QDialog *d = openSettings(1);
        d->show();
        // Each keystroke the validator refuses is dropped: 300 exceeds 255, a fifth group is
        // refused, a leading zero after 0 is refused and letters never enter.
        for (auto [typed, shown] : {std::make_pair("192.168.1.300", "192.168.1.30"), {"1.2.3.4.5", "1.2.3.45"},
                                    {"01", "0"}, {"10.a0.0.b2", "10.0.0.2"}}) {
            typeInto(edit(d, "edit_mask"), QString(typed));
            QCOMPARE(edit(d, "edit_mask")->text(), QString(shown));
        }
        // A partial address refuses the write with a box naming the field.
        for (auto [name, typed, message] :
             {std::make_tuple("edit_ipAddr", "192.168.1", "IP地址不完整，请输入完整的IPv4地址！"),
              {"edit_mask", "255.255.", "子网掩码不完整，请输入完整的IPv4地址！"},
              {"edit_gateway", "", "网关不完整，请输入完整的IPv4地址！"}}) {
            typeInto(edit(d, name), QString(typed));
            sim->clearRecords();
            click(d, "btn_ok");
            // A refused partial address sends no request at all, reads included.
            QVERIFY(sim->modbusRequests().isEmpty());
            expectBox(QString::fromUtf8(message));
            typeInto(edit(d, name), QStringLiteral("10.0.0.2"));   // completed, the same press writes
            click(d, "btn_ok");
            expectBox(QStringLiteral("连接参数设置成功！"));
        }
    }

    void cancelAndCloseWriteNothing()
    {
        // The dialog alternates: the first pass opens settings, the next the editor, and so on, so
        // each button is tried once on each dialog.
        for (const char *name : {"btn_cancel", "btn_cancel", "closeBtn", "closeBtn"}) {
            QDialog *d = dialog && dialog->inherits("SystemSettingDialog") ? openEditor() : openSettings();
            d->show();
            sim->clearRecords();
            click(d, name);
            // The button hides the dialog without a box or any write.
            QVERIFY(!d->isVisible());
            QVERIFY(requests(*sim).isEmpty());
            QVERIFY(texts().isEmpty());
        }
    }

    // --------------------------------------------------------- list editor

    // The ranges must be set before the file numbers, or adding the first
    // number reloads file 1 into the narrow defaults and cuts it.
    void editorLoadsFileOneAndLimitsWidenBeforeReloading()
    {
        ListSettingDialog *d = openEditor(false);
        QCOMPARE(tableRows(d), (Rows{row(1, 1.5, 0.5, 1.0), row(2, 2.0, 1.0, 2.5), row(3, 3.25, 1.5, 0.1)}));
        QCOMPARE(edit(d, "edit_fileName")->text(), QStringLiteral("FILE1"));
        QCOMPARE(spin(d, "sbox_cycleTimes")->value(), 3);
        // Loading file 1 sends one 0x42 request at file 1's name block.
        QCOMPARE(requests(*sim, 0x42), (Writes{{kFirstNameBlock, 0}}));
        // File 1 is chosen by writing 1 to the list-file register.
        QCOMPARE(written(*sim, reg::ListFile), 1u);
        auto *view = ch<QTableView>(d, "tableView");
        QVERIFY(qobject_cast<ReadOnlyDelegate *>(view->itemDelegateForColumn(0)));   // step numbers
        auto *delay = qobject_cast<DoubleSpinBoxDelegate *>(view->itemDelegateForColumn(3));
        QVERIFY(delay);
        QCOMPARE(delay->minimum(), 0.001);
        QCOMPARE(delay->maximum(), 86400.0);

        // File 1 now holds 120 steps with link list 15; setting the limits reloads it, and all 120
        // fit within 200.
        sim->setListFile(1, SimListFile{"LONG", 1, 15, QVector<SimStep>(120, SimStep{1.0f, 0.5f, 0.25f})});
        d->setListLimits(0.5, 60, 0.25, 20, 20, 200);
        QCOMPARE(spin(d, "sbox_listLenth")->value(), 120);
        QCOMPARE(combo(d, "cbox_fileNumber")->count(), 20);
        auto *voltage = qobject_cast<DoubleSpinBoxDelegate *>(view->itemDelegateForColumn(1));
        QVERIFY(voltage);
        QCOMPARE(voltage->minimum(), 0.5);
        QCOMPARE(voltage->maximum(), 60.0);
        sim->clearRecords();
        // Saving writes back the reloaded step count and link list number.
        click(d, "btn_save");
        QCOMPARE(written(*sim, reg::StepCount), 120u);
        QCOMPARE(written(*sim, reg::LinkList), 15u);
    }

    void otherFileNumberReloadsAndFailedReadKeepsContents()
    {
        QDialog *d = openEditor();
        // This unsaved edit is lost when another file number is chosen.
        setCell(d, 0, 1, 9.0);   // unsaved, dropped by the change
        sim->clearRecords();
        // Index 1 is file 2, so its name block (one higher) is read.
        combo(d, "cbox_fileNumber")->setCurrentIndex(1);
        QCOMPARE(written(*sim, reg::ListFile), 2u);
        QCOMPARE(requests(*sim, 0x42), (Writes{{kFirstNameBlock + 1, 0}}));
        QCOMPARE(tableRows(d), (Rows{row(1, 10.0, 2.0, 5.0), row(2, 0.0, 0.0, 86400.0)}));
        QCOMPARE(edit(d, "edit_fileName")->text(), QStringLiteral("SECOND"));
        QCOMPARE(spin(d, "sbox_cycleTimes")->value(), 7);
        // A failed read keeps what is shown; a write then goes to the chosen number.
        sim->addFault(FaultRule{FaultKind::Exception, 0x03, reg::StepCount});
        combo(d, "cbox_fileNumber")->setCurrentIndex(4);
        QCOMPARE(texts(), QStringList{QStringLiteral("列表文件参数读取失败！")});
        sim->clearFaults();
        click(d, "btn_save");
        // File 5 received what was on screen, file 2's cycle count of 7 and its 2 steps.
        QCOMPARE(sim->listFile(5).cycleTimes, 7);
        QCOMPARE(sim->listFile(5).steps.size(), 2);
    }

    void onlyFinishedLengthResizesTable()
    {
        QDialog *d = openEditor();
        d->show();
        sim->clearRecords();
        // Growing to 5 keeps the three read rows and adds rows with 0 V, 0 A and a 1.0 delay.
        typeInto(spin(d, "sbox_listLenth"), QStringLiteral("5"), true);
        QCOMPARE(tableRows(d).mid(2), (Rows{row(3, 3.25, 1.5, 0.1), row(4, 0, 0, 1.0), row(5, 0, 0, 1.0)}));
        typeInto(spin(d, "sbox_listLenth"), QStringLiteral("2"), true);
        // Row 3 comes back with the defaults, not the 3.25 row dropped by the shrink to 2.
        typeInto(spin(d, "sbox_listLenth"), QStringLiteral("3"), true);   // fresh rows, not the dropped ones
        QCOMPARE(tableRows(d), (Rows{row(1, 1.5, 0.5, 1.0), row(2, 2.0, 1.0, 2.5), row(3, 0, 0, 1.0)}));
        // Resizing is local: nothing is sent until a save.
        QVERIFY(sim->modbusRequests().isEmpty());
        typeInto(spin(d, "sbox_listLenth"), QStringLiteral("7"));   // not finished: nothing changes
        click(d, "btn_save");
        // The unfinished 7 is ignored, so 3 steps are saved.
        QCOMPARE(written(*sim, reg::StepCount), 3u);
    }

    void saveWritesTheTableAndStaysOpen()
    {
        QDialog *d = openEditor();
        d->show();
        setCell(d, 1, 1, 7.125);
        // 86400 is the largest delay the editor allows.
        setCell(d, 0, 3, 86400.0);
        spin(d, "sbox_cycleTimes")->setValue(60000);
        spin(d, "sbox_linkListNumber")->setValue(4);
        edit(d, "edit_fileName")->setText(QStringLiteral("Run_2"));
        click(d, "btn_save");
        // The saved contents are read back from the simulator's file 1.
        const SimListFile f = sim->listFile(1);
        QCOMPARE(f.name, QByteArray("Run_2"));
        QCOMPARE(f.cycleTimes, 60000);
        QCOMPARE(f.linkListNumber, 4);
        // Flattened per step into voltage, current, delay.
        QVector<float> steps;
        for (const SimStep &s : f.steps)
            steps << s.voltage << s.current << s.delay;
        // The unedited 0.1 s delay as read, bit for bit.
        QCOMPARE(steps, (QVector<float>{1.5f, 0.5f, 86400.0f, 7.125f, 1.0f, 2.5f, 3.25f, 1.5f, 0.1f}));
        QVERIFY(logged(QStringLiteral("设备") + kSaved, CAppLog::Info));
        QCOMPARE(texts(), QStringList{kSaved});
        QVERIFY(d->isVisible());
    }

    // 确定 closes only after a successful write: a failed one keeps the
    // edited table on screen for another try.
    void okClosesOnlyAfterTheListWasWritten()
    {
        QDialog *d = openEditor();
        d->show();
        setCell(d, 0, 1, 9.5);
        sim->addFault(FaultRule{FaultKind::Exception, 0x10, reg::Step, 1});
        // Store count before the press, to show that a failed write stores nothing.
        const int stores = sim->storeCount();
        click(d, "btn_ok");
        QCOMPARE(sim->storeCount(), stores);
        expectBox(QStringLiteral("列表文件1参数设置失败！"));
        QVERIFY(logged(QStringLiteral("设备列表文件1参数设置失败！"), CAppLog::Error));
        QVERIFY(d->isVisible());
        // The edited value stays in the table after the failure.
        QCOMPARE(model(d)->data(model(d)->index(0, 1), Qt::EditRole).toDouble(), 9.5);

        click(d, "btn_ok");   // the fault is used up: this write goes through
        QCOMPARE(sim->storeCount(), stores + 1);
        expectBox(kSaved);
        QVERIFY(!d->isVisible());
        // A successful OK accepts the dialog.
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(sim->listFile(1).steps.first().voltage, 9.5f);
    }

    void refusedNameWarnsButSucceeds()
    {
        QDialog *d = openEditor();
        sim->addFault(FaultRule{FaultKind::RefuseName});
        click(d, "btn_save");
        const QString warning = QStringLiteral("设备不支持文件名写入功能，如需设置文件名，请升级设备硬件版本！");
        // Exactly two log lines: the success as info, then the refused-name warning.
        QCOMPARE(logLines, (QList<QPair<QString, int>>{{kHost + "设备" + kSaved + '\n', CAppLog::Info},
                                                       {kHost + warning + '\n', CAppLog::Warning}}));
        // One box carries both the success and the warning.
        QCOMPARE(texts(), QStringList{kSaved + QStringLiteral("但") + warning});
        edit(d, "edit_fileName")->clear();   // an empty name is not sent, so it never warns
        sim->clearRecords();
        click(d, "btn_save");
        QVERIFY(requests(*sim, 0x40).isEmpty());
        // Three lines: the two above plus the second save's success, with no new warning.
        QCOMPARE(logLines.size(), 3);
        QCOMPARE(texts().last(), kSaved);
    }

    void nameValidator()
    {
        QDialog *d = openEditor();
        d->show();
        QLineEdit *name = edit(d, "edit_fileName");
        // Twenty characters are typed; the validator keeps the first 19.
        typeInto(name, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));   // at most 19
        QCOMPARE(name->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRS"));
        // Printable ASCII but blank, quotes, '{', '|' and '}'; nothing beyond ASCII.
        QString accepted;
        // Splitting on an empty string yields one-character strings plus an empty one at each end,
        // which the emptiness check skips.
        for (QString text : QStringLiteral(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                           "abcdefghijklmnopqrstuvwxyz{|}~\té名ｆ\u00A0").split(QString())) {
            // validate takes the position by reference, so it needs a variable.
            int pos = 0;
            if (!text.isEmpty() && name->validator()->validate(text, pos) == QValidator::Acceptable)
                accepted += text;
        }
        QCOMPARE(accepted, QStringLiteral("!#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "[\\]^_`abcdefghijklmnopqrstuvwxyz~"));
    }
};

// Creates the application and runs every private slot, with init before and cleanup after each
// test.
QTEST_MAIN(TestNetDialogs)
#include "tst_net_dialogs.moc"
