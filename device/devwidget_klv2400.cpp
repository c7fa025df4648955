// The device page: connecting, output control, live readout, alarm and the
// checks made before the page goes away.
#include "devwidget_klv2400.h"
#include "ui_devwidget_klv2400.h"

#include "capplog.h"
#include "entryrules.h"
#include "frmprogresswait.h"
#include "keptchinese.h"
#include "klvresources.h"
#include "linkhealthtip.h"
#include "listsettingdialog.h"
#include "operatorquestion.h"
#include "runanalysis.h"
#include "systemsettingdialog.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr quint16 kModbusPort = 502;

} // namespace

DevWidget_KLV2400::DevWidget_KLV2400(QWidget *parent)
    : QWidget(parent), ui(new Ui::DevWidget_KLV2400)
{
    klvInitResources();
    ui->setupUi(this);
    initPage();
}

DevWidget_KLV2400::~DevWidget_KLV2400()
{
    // Nothing the driver still emits may reach a page whose form is gone.
    driver.disconnect(this);
    historyFile.close();
    delete ui;
}

void DevWidget_KLV2400::initPage()
{
    ui->splitter->setStretchFactor(0, 5);
    ui->splitter->setStretchFactor(1, 2);

    ui->widget_isOutput->hide();
    ui->lab_csvFileName->hide();
    ui->lab_importPlotName->hide();
    ui->btn_alarm->hide();

    ui->widget_plot_Vol->setPlotType(0);
    ui->widget_plot_Cur->setPlotType(1);

    driver.initTransport();

    connect(ui->cbox_testFunc, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DevWidget_KLV2400::onTestFuncChanged);
    connect(ui->tbtn_connectDev, &QToolButton::clicked, this, &DevWidget_KLV2400::onConnectBtnClicked);
    connect(ui->tbtn_disconnectDev, &QToolButton::clicked, this, &DevWidget_KLV2400::onDisConnectBtnClicked);
    connect(ui->tbtn_startOutput, &QToolButton::clicked, this, &DevWidget_KLV2400::onStartOutputBtnClicked);
    connect(ui->tbtn_stopOutput, &QToolButton::clicked, this, &DevWidget_KLV2400::onStopOutputBtnClicked);
    connect(ui->tbtn_systemSetting, &QToolButton::clicked, this, &DevWidget_KLV2400::onSystemSettingBtnClicked);
    connect(ui->tbtn_listSetting, &QToolButton::clicked, this, &DevWidget_KLV2400::onListSettingBtnClicked);
    connect(ui->tbtn_plotImport, &QToolButton::clicked, this, &DevWidget_KLV2400::onPlotImportBtnClicked);
    connect(ui->tbtn_plotPDFPrint, &QToolButton::clicked, this, &DevWidget_KLV2400::onPlotSaveBtnClicked);
    connect(ui->tbtn_folderOpen, &QToolButton::clicked, this, &DevWidget_KLV2400::onFolderOpenBtnClicked);
    connect(ui->tbtn_plotPause, &QToolButton::clicked, this, &DevWidget_KLV2400::onPlotPauseBtnClicked);
    connect(ui->btn_VI_setting, &QPushButton::clicked, this, &DevWidget_KLV2400::onVISettingBtnClicked);
    connect(ui->btn_SEQ_setting, &QPushButton::clicked, this, &DevWidget_KLV2400::onSEQSettingBtnClicked);
    connect(ui->btn_CHAR_setting, &QPushButton::clicked, this, &DevWidget_KLV2400::onCHARSettingBtnClicked);

    connect(&driver, &DevDriver_KLV2400::sigPassEchoValue, this, &DevWidget_KLV2400::onGetEchoValue);
    connect(&driver, &DevDriver_KLV2400::sigPassSamplingValue, this, &DevWidget_KLV2400::onGetSamplingValue);
    connect(&driver, &DevDriver_KLV2400::sigPassListRunningData, this,
            &DevWidget_KLV2400::onGetListRunningData);
    connect(&driver, &DevDriver_KLV2400::sigDeviceLostConnect, this, &DevWidget_KLV2400::onDevLostConnect);
    connect(&driver, &ModbusDriver::sigTimeoutsWarning, this, &DevWidget_KLV2400::onLinkTimeoutsWarning);
    new LinkHealthTip(ui->lab_connectState, &driver);

    connect(ui->sbox_plotPointSize, &QSpinBox::editingFinished, this, &DevWidget_KLV2400::onPlotCumulTimeChanged);
    connect(ui->btn_alarm, &QPushButton::clicked, this, &DevWidget_KLV2400::onAlarmBtnClicked);

    analysis = new RunAnalysis(this, ui->widget_plot_Vol, ui->widget_plot_Cur, ui->tbtn_runAnalysis,
                               ui->tbtn_compareRuns);
    trackSetpoints();
    setShortcutsAndToolTips();
}

void DevWidget_KLV2400::setSupplyIdentity(const QString &model, const QString &rating)
{
    analysis->setIdentity(model, rating);
}

// Keys for the plot tool bar, whose tooltips come with the form; the output
// is switched by a click only. Again after each retranslation: a button's
// new text takes its shortcut away.
void DevWidget_KLV2400::setShortcutsAndToolTips()
{
    ui->tbtn_plotImport->setShortcut(QKeySequence::Open);
    ui->tbtn_plotPDFPrint->setShortcut(QKeySequence::Save);
    ui->tbtn_plotPause->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    ui->tbtn_connectDev->setToolTip(tr("重新连接设备"));
    ui->tbtn_disconnectDev->setToolTip(tr("断开与设备的连接"));
    ui->tbtn_startOutput->setToolTip(tr("打开电源输出，开始绘制曲线并记录数据文件"));
    ui->tbtn_stopOutput->setToolTip(tr("关闭电源输出"));
    ui->tbtn_systemSetting->setToolTip(tr("电源的保护、系统和连接参数"));
    ui->tbtn_listSetting->setToolTip(tr("编辑电源中保存的序列文件"));
    for (QPushButton *set : {ui->btn_VI_setting, ui->btn_SEQ_setting, ui->btn_CHAR_setting})
        set->setToolTip(tr("将本页的参数写入设备"));
}

bool DevWidget_KLV2400::isConnecting() const
{
    return connecting;
}

// Connect, then read the limits and the test-function settings. The 3000 ms
// connect wait lets user input through, so the page is marked as connecting
// for the main window, which must not destroy it under this call. A failure
// after the TCP connect drops that half-open link, leaving the page
// Disconnected so that "连接设备" can try again.
bool DevWidget_KLV2400::connectChain(const QString &ip)
{
    connecting = true;
    bool ok = driver.connectDevice(ip, kModbusPort);
    if (ok) {
        ok = loadDeviceLimits() && loadDeviceSettings();
        if (!ok)
            driver.disconnectDevice(true);
    }
    connecting = false;
    return ok;
}

bool DevWidget_KLV2400::finishConnect(bool ok, const QString &ip)
{
    if (ok) {
        setConnectState(true);
        analysis->setSupply(ip, devLimits);
        driver.startEcho();
        CAppLog::report(tr("设备连接成功，连接IP%1").arg(ip), CAppLog::Info);
        return true;
    }
    CAppLog::report(tr("设备连接失败，连接IP%1").arg(ip), CAppLog::Error);
    QMessageBox::information(this, keptChinese("提示"), keptChinese("设备连接失败,请检查设备连接!"));
    return false;
}

bool DevWidget_KLV2400::openDevice(const QString &ip)
{
    auto *busy = new frmProgressWait(tr("正在连接设备..."));
    const bool ok = connectChain(ip);
    // Hidden at once, not only deleted later: the deferred deletion does not
    // run inside the failure box's loop, and it would stand over the message.
    busy->onDone();
    return finishConnect(ok, ip);
}

void DevWidget_KLV2400::onConnectBtnClicked()
{
    const QString ip = driver.hostAddress();
    if (ip.isEmpty() || driver.connectState() != ModbusDriver::Disconnected)
        return;
    CAppLog::report(tr("连接设备，连接IP%1").arg(ip), CAppLog::Info);
    finishConnect(connectChain(ip), ip);
}

void DevWidget_KLV2400::setConnectState(bool connected)
{
    ui->lab_connectState->setText(connected ? tr("已连接") : tr("未连接"));
    ui->lab_connectState->setStyleSheet(connected ? QStringLiteral("color: #008000;")
                                                  : QStringLiteral("color: #cccccc;"));
    ui->tbtn_connectDev->setEnabled(!connected);
    const QList<QWidget *> connectedOnly = {ui->tbtn_disconnectDev, ui->tbtn_startOutput, ui->tbtn_stopOutput,
                                            ui->tbtn_systemSetting,  ui->tbtn_listSetting, ui->btn_VI_setting,
                                            ui->btn_SEQ_setting,     ui->btn_CHAR_setting, ui->btn_alarm};
    for (QWidget *w : connectedOnly)
        w->setEnabled(connected);
    showReadoutLive(connected);
}

// Greyed while not connected: the numbers stay, as the last ones read.
void DevWidget_KLV2400::showReadoutLive(bool live)
{
    const QString style = live ? QStringLiteral("color: rgb(0, 65, 0);") : QStringLiteral("color: #a0a0a0;");
    const QString tip = live ? QString() : tr("设备未连接，显示的是最后读取的数值");
    for (QLabel *label : {ui->lab_voltage, ui->lab_current, ui->lab_power, ui->lab_voltageUnit, ui->lab_currentUnit,
                          ui->lab_powerUnit}) {
        label->setStyleSheet(style);
        label->setToolTip(tip);
    }
}

void DevWidget_KLV2400::onDisConnectBtnClicked()
{
    if (outputOn) {
        const auto answer = OperatorQuestion::ask(this, tr("当前设备正在输出,是否关闭输出？"),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            return;
        // The supply may have been declared lost while the question was open;
        // that path has already disconnected and told the operator.
        if (driver.connectState() == ModbusDriver::Disconnected)
            return;
        if (answer == QMessageBox::Yes)
            driver.setOutput(false);
    }
    ui->widget_isOutput->hide();
    outputOn = false;
    startUnconfirmed = false;
    historyFile.close();
    driver.stopSampling();
    driver.stopEcho();
    driver.disconnectDevice(false);
    setConnectState(false);
    CAppLog::report(tr("%1设备连接已断开").arg(driver.hostAddress()), CAppLog::Info);
    analysis->endRun();
}

void DevWidget_KLV2400::onStartOutputBtnClicked()
{
    if (outputOn || !settleUnsentSetpoints())
        return;
    const bool switchedOn = driver.setOutput(true);
    // An echo tick refused as busy inside that write counts as a failed echo
    // and may have declared the supply lost: that path has disconnected the
    // page and told the operator; a second box asking to retry would only
    // mislead.
    if (driver.connectState() == ModbusDriver::Disconnected)
        return;
    if (switchedOn) {
        beginRecordedRun();
        return;
    }
    // The write may have reached the supply and only its reply been lost:
    // the supply's own status decides, read at once, or at the first echo
    // that gets through if this one fails.
    startUnconfirmed = true;
    driver.onEchoTimeOut();
    if (outputOn || driver.connectState() == ModbusDriver::Disconnected)
        return;
    CAppLog::report(tr("%1设备输出失败！").arg(driver.hostAddress()), CAppLog::Error);
    QMessageBox::information(this, keptChinese("提示"), keptChinese("设备输出失败，请重试!"));
}

// A run the start button began: recorded to its own file.
void DevWidget_KLV2400::beginRecordedRun()
{
    startUnconfirmed = false;
    ui->widget_isOutput->show();
    outputOn = true;
    // The file opens and the start is logged before sampling starts:
    // startSampling() reads the run's first sample at once, that row belongs
    // in the file, and a loss inside that read must come after the start in
    // the log, with the file closed by it.
    openHistoryFile();
    CAppLog::report(tr("%1设备开始输出").arg(driver.hostAddress()), CAppLog::Info);
    beginRun();
    if (historyFile.isOpen())
        analysis->recordingTo(historyFile.fileName());
}

void DevWidget_KLV2400::onStopOutputBtnClicked()
{
    if (outputOn)
        driver.setOutput(false);
}

void DevWidget_KLV2400::beginRun()
{
    ui->widget_plot_Vol->clearPlot();
    ui->widget_plot_Cur->clearPlot();
    pendingTimes.clear();
    pendingVoltages.clear();
    pendingCurrents.clear();
    ui->lab_csvFileName->hide();
    ui->lab_importPlotName->hide();
    firstSample = true;
    analysis->beginRun();
    driver.startSampling();
}

void DevWidget_KLV2400::endRun()
{
    driver.stopSampling();
    const QString ip = driver.hostAddress();
    switch (historyFile.close()) {
    case HistoryWriter::CloseResult::Saved:
        CAppLog::report(tr("%1设备结束输出").arg(ip) + tr(",数据文件已保存"), CAppLog::Info);
        break;
    case HistoryWriter::CloseResult::Failed:
        CAppLog::report(tr("%1设备结束输出，数据文件未能完整写入！").arg(ip), CAppLog::Error);
        break;
    case HistoryWriter::CloseResult::NotOpen:
        CAppLog::report(tr("%1设备结束输出").arg(ip), CAppLog::Info);
        break;
    }
    analysis->endRun();
}

void DevWidget_KLV2400::onGetEchoValue(ST_EchoValue value)
{
    const int alarm = stateAlarmCode(value.state);
    if (alarm != 0) {
        ui->btn_alarm->setText(alarmDisplayName(alarm));
        ui->btn_alarm->show();
    } else {
        ui->btn_alarm->hide();
    }
    reportAlarm(alarm);

    const bool on = stateOutputOn(value.state);
    if (on && !outputOn && startUnconfirmed) {
        beginRecordedRun();   // the start button's write did reach the supply
    } else if (on != outputOn) {
        ui->widget_isOutput->setVisible(on);
        outputOn = on;
        if (on)
            beginRun();   // switched on at the supply's own panel: no history file
        else
            endRun();
    }
    startUnconfirmed = startUnconfirmed && on;

    ui->lab_voltage->setText(QString::number(value.voltage, 'f', 4));
    ui->lab_current->setText(QString::number(value.current, 'f', 4));
    ui->lab_power->setText(QString::number(value.power, 'f', 4));
}

// Every change of the supply's alarm reaches the log, whoever cleared it:
// the page, the card or the supply's own panel.
void DevWidget_KLV2400::reportAlarm(int code)
{
    if (code == alarmCode)
        return;
    const QString ip = driver.hostAddress();
    if (code != 0)
        CAppLog::report(tr("%1设备报警：%2").arg(ip, alarmSummary(code)), CAppLog::Warning);
    else
        CAppLog::report(tr("%1设备报警已清除：%2").arg(ip, alarmSummary(alarmCode)), CAppLog::Info);
    alarmCode = code;
    showAlarmToolTip();
}

void DevWidget_KLV2400::showAlarmToolTip()
{
    ui->btn_alarm->setToolTip(alarmCode != 0 ? tr("报警 %1\n点击清除报警").arg(alarmSummary(alarmCode)) : QString());
}

void DevWidget_KLV2400::onAlarmBtnClicked()
{
    if (OperatorQuestion::ask(this, tr("是否清除当前报警？"), QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok)
        driver.clearAlarm();
}

void DevWidget_KLV2400::onDevLostConnect()
{
    // A failed read that was still waiting when the loss was first reported
    // may report it again: the operator is told once.
    if (driver.connectState() == ModbusDriver::Disconnected)
        return;
    if (outputOn) {
        ui->widget_isOutput->hide();
        outputOn = false;
    }
    startUnconfirmed = false;
    // Before the box: the run's rows must be on disk whatever the operator does next.
    historyFile.close();
    driver.disconnectDevice(true);
    setConnectState(false);
    const QString ip = driver.hostAddress();
    CAppLog::report(tr("%1设备失去连接，请检查网络是否正常！").arg(ip), CAppLog::Error);
    analysis->endRun();
    QMessageBox::information(this, keptChinese("提示"), keptChinese("%1设备连接已断开！").arg(ip));
}

// A failing cable shows here long before the 20-second rule gives up on
// the supply.
void DevWidget_KLV2400::onLinkTimeoutsWarning(int timeoutsInLastMinute)
{
    CAppLog::report(tr("%1设备通信不稳定：最近一分钟读取超时%2次，请检查网络连接！")
                        .arg(driver.hostAddress())
                        .arg(timeoutsInLastMinute),
                    CAppLog::Warning);
}

bool DevWidget_KLV2400::closeCheck(bool force)
{
    if (!force && outputOn
        && OperatorQuestion::ask(this, tr("当前设备正在输出，是否确认关闭？"),
                                 QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok)
        return false;
    driver.stopSampling();
    driver.stopEcho();
    return true;
}

void DevWidget_KLV2400::retranslate()
{
    const bool connected = driver.connectState() == ModbusDriver::ConnectedTcp;
    // Without a link no echo brings the readout back: it keeps its last numbers.
    const QStringList readout = {ui->lab_voltage->text(), ui->lab_current->text(), ui->lab_power->text()};
    ui->retranslateUi(this);
    ui->lab_connectState->setText(connected ? tr("已连接") : tr("未连接"));
    if (driver.connectState() == ModbusDriver::Disconnected) {
        ui->lab_voltage->setText(readout[0]);
        ui->lab_current->setText(readout[1]);
        ui->lab_power->setText(readout[2]);
        showReadoutLive(false);
    }
    showAlarmToolTip();
    setShortcutsAndToolTips();
    setpoints.retranslate();
    ui->widget_plot_Vol->retranslatePlot();
    ui->widget_plot_Cur->retranslatePlot();
    analysis->retranslate();
}

void DevWidget_KLV2400::onSystemSettingBtnClicked()
{
    SystemSettingDialog dialog(&driver, devLimits);
    dialog.exec();
}

void DevWidget_KLV2400::onListSettingBtnClicked()
{
    ListSettingDialog dialog(&driver);
    dialog.setListLimits(ui->sbox_VI_vol->minimum(), ui->sbox_VI_vol->maximum(), ui->sbox_VI_cur->minimum(),
                         ui->sbox_VI_cur->maximum(), entryrules::listFileChoices(devLimits),
                         entryrules::listStepChoices(devLimits));
    dialog.exec();
}
