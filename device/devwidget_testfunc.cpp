// The device page's test-function panel: VI, SEQ and CHAR settings, loaded
// from the supply at connect and written back by the three "设置" buttons.
#include "devwidget_klv2400.h"
#include "ui_devwidget_klv2400.h"

#include "capplog.h"
#include "entryrules.h"
#include "keptchinese.h"
#include "operatorquestion.h"
#include "runanalysis.h"

#include <QMessageBox>

#include <cmath>

namespace {

// A garbled limit pair (NaN or infinite) keeps the range the box has.
void applyRange(QDoubleSpinBox *box, float minimum, float maximum)
{
    if (std::isfinite(minimum) && std::isfinite(maximum))
        box->setRange(minimum, maximum);
}

// A garbled value (NaN or infinite) is not shown; the supply's value for
// the field is then unknown, and the field is not marked against it.
void applyValue(QDoubleSpinBox *box, float value, SetpointMarks &marks)
{
    if (std::isfinite(value)) {
        box->setValue(value);
        marks.confirm({box});
    } else {
        marks.forget(box);
    }
}

} // namespace

bool DevWidget_KLV2400::loadDeviceLimits()
{
    ST_DevInfo info;
    if (!driver.readDevInfo(info))
        return false;
    devLimits = info;

    for (QDoubleSpinBox *box : {ui->sbox_VI_vol, ui->sbox_chargVol, ui->sbox_chargStopVol})
        applyRange(box, devLimits.voltageMin, devLimits.voltageMax);
    for (QDoubleSpinBox *box : {ui->sbox_VI_cur, ui->sbox_chargCur, ui->sbox_chargStopCur})
        applyRange(box, devLimits.currentMin, devLimits.currentMax);

    ui->cbox_SEQ_number->clear();
    const int count = entryrules::listFileChoices(devLimits);
    for (int n = 1; n <= count; ++n)
        ui->cbox_SEQ_number->addItem(QString::number(n));
    return true;
}

bool DevWidget_KLV2400::loadDeviceSettings()
{
    int code = 0;
    float viVoltage = 0, viCurrent = 0;
    ST_CharParam charParam;
    int listNumber = 0;
    if (!driver.readTestFunc(code) || !driver.readVIParam(viVoltage, viCurrent)
        || !driver.readCHARParam(charParam) || !driver.readSEQFileNumber(listNumber))
        return false;

    // A code the selector has no entry for leaves the panel as it is: moving
    // the combo would write a made-up code back to the supply.
    if (isSelectableTestFunc(code)) {
        const int index = testFuncIndexForCode(code);
        ui->cbox_testFunc->setCurrentIndex(index);   // writes the code back when the index changes
        ui->stackedWidget->setCurrentIndex(index);
    }

    analysis->settings().testFunc = code;
    showVISettings(viVoltage, viCurrent);
    showSEQNumber(listNumber);
    showCHARSettings(charParam);
    return true;
}

// The supply's values, as read: the fields show them unmarked, and the run
// analysis knows them.
void DevWidget_KLV2400::showVISettings(float voltage, float current)
{
    applyValue(ui->sbox_VI_vol, voltage, setpoints);
    applyValue(ui->sbox_VI_cur, current, setpoints);
    analysis->settings().viVoltage = voltage, analysis->settings().viCurrent = current;
}

void DevWidget_KLV2400::showSEQNumber(int listNumber)
{
    const bool listed = listNumber >= 1 && listNumber <= ui->cbox_SEQ_number->count();
    ui->cbox_SEQ_number->setCurrentIndex(listed ? listNumber - 1 : -1);
    setpoints.confirm({ui->cbox_SEQ_number});
    analysis->settings().seqNumber = listNumber;
}

void DevWidget_KLV2400::showCHARSettings(const ST_CharParam &param)
{
    applyValue(ui->sbox_chargVol, param.chargVol, setpoints);
    applyValue(ui->sbox_chargCur, param.chargCur, setpoints);
    applyValue(ui->sbox_chargStopVol, param.chargStopVol, setpoints);
    applyValue(ui->sbox_chargStopCur, param.chargStopCur, setpoints);
    applyValue(ui->sbox_chargStopQua, param.chargStopQua, setpoints);
    ui->sbox_chargStopTime->setValue(param.chargStopTime);
    setpoints.confirm({ui->sbox_chargStopTime});
    analysis->settings().charParam = param;
}

void DevWidget_KLV2400::trackSetpoints()
{
    setpoints.track(ui->sbox_VI_vol, ui->lab_VI_vol);
    setpoints.track(ui->sbox_VI_cur, ui->lab_VI_cur);
    setpoints.track(ui->cbox_SEQ_number, ui->lab_SEQ_number);
    setpoints.track(ui->sbox_chargVol, ui->lab_chargVol);
    setpoints.track(ui->sbox_chargCur, ui->lab_chargCur);
    setpoints.track(ui->sbox_chargStopVol, ui->lab_chargStopVol);
    setpoints.track(ui->sbox_chargStopCur, ui->lab_chargStopCur);
    setpoints.track(ui->sbox_chargStopQua, ui->lab_chargStopQua);
    setpoints.track(ui->sbox_chargStopTime, ui->lab_chargStopTime);
}

// The fields of the test function the selector shows, which the supply runs.
QList<QWidget *> DevWidget_KLV2400::activeFunctionFields() const
{
    switch (ui->cbox_testFunc->currentIndex()) {
    case 0: return {ui->sbox_VI_vol, ui->sbox_VI_cur};
    case 1: return {ui->cbox_SEQ_number};
    case 2: return {ui->sbox_chargVol, ui->sbox_chargCur, ui->sbox_chargStopVol, ui->sbox_chargStopCur,
                    ui->sbox_chargStopQua, ui->sbox_chargStopTime};
    default: return {};
    }
}

// Before the output goes on with values typed but not sent, the operator
// chooses: send them first (是), run on the supply's values, shown read back
// (否), or not start (取消). False when the output is not to go on.
bool DevWidget_KLV2400::settleUnsentSetpoints()
{
    const QStringList unsent = setpoints.markedNames(activeFunctionFields());
    if (unsent.isEmpty())
        return true;
    const auto answer = OperatorQuestion::ask(
        this,
        tr("以下测试参数已修改但尚未设置到设备：%1。").arg(unsent.join(tr("、"))) + QLatin1Char('\n')
            + tr("是：先设置这些参数，再开始输出\n否：按设备当前的参数开始输出\n取消：不开始输出"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The supply may have been lost, or switched on at its panel, meanwhile.
    if (driver.connectState() == ModbusDriver::Disconnected || outputOn)
        return false;
    if (answer == QMessageBox::Yes) {
        switch (ui->cbox_testFunc->currentIndex()) {
        case 0: return writeVISettings();
        case 1: return writeSEQSettings();
        default: return writeCHARSettings();
        }
    }
    if (answer == QMessageBox::No) {
        readBackActiveFunction();   // unread, the marks stay and say so
        return true;
    }
    return false;
}

bool DevWidget_KLV2400::readBackActiveFunction()
{
    switch (ui->cbox_testFunc->currentIndex()) {
    case 0: {
        float voltage = 0, current = 0;
        const bool ok = driver.readVIParam(voltage, current);
        if (ok)
            showVISettings(voltage, current);
        return ok;
    }
    case 1: {
        int listNumber = 0;
        const bool ok = driver.readSEQFileNumber(listNumber);
        if (ok)
            showSEQNumber(listNumber);
        return ok;
    }
    default: {
        ST_CharParam param;
        const bool ok = driver.readCHARParam(param);
        if (ok)
            showCHARSettings(param);
        return ok;
    }
    }
}

void DevWidget_KLV2400::onTestFuncChanged(int index)
{
    if (index < 0)
        return;
    ui->stackedWidget->setCurrentIndex(index);
    if (driver.connectState() != ModbusDriver::Disconnected && driver.setTestFunc(testFuncCodeForIndex(index)))
        analysis->settings().testFunc = testFuncCodeForIndex(index);
}

void DevWidget_KLV2400::onVISettingBtnClicked()
{
    writeVISettings();
}

void DevWidget_KLV2400::onSEQSettingBtnClicked()
{
    writeSEQSettings();
}

void DevWidget_KLV2400::onCHARSettingBtnClicked()
{
    writeCHARSettings();
}

bool DevWidget_KLV2400::writeVISettings()
{
    const QString ip = driver.hostAddress();
    const float voltage = float(ui->sbox_VI_vol->value()), current = float(ui->sbox_VI_cur->value());
    if (driver.writeVIParam(voltage, current)) {
        setpoints.confirm({ui->sbox_VI_vol, ui->sbox_VI_cur});
        analysis->settings().viVoltage = voltage, analysis->settings().viCurrent = current;
        CAppLog::report(tr("%1-VI测试参数设置成功！").arg(ip), CAppLog::Info);
        return true;
    }
    CAppLog::report(tr("%1-VI测试参数设置失败！").arg(ip), CAppLog::Error);
    QMessageBox::information(this, keptChinese("提示"), keptChinese("VI测试参数设置失败！"));
    return false;
}

bool DevWidget_KLV2400::writeSEQSettings()
{
    const QString ip = driver.hostAddress();
    const int number = ui->cbox_SEQ_number->currentIndex() + 1;
    if (driver.setSEQFileNumber(number)) {
        setpoints.confirm({ui->cbox_SEQ_number});
        analysis->settings().seqNumber = number;
        CAppLog::report(tr("%1-SEQ测试参数设置成功！").arg(ip), CAppLog::Info);
        return true;
    }
    CAppLog::report(tr("%1-SEQ测试参数设置失败！").arg(ip), CAppLog::Error);
    QMessageBox::information(this, keptChinese("提示"), keptChinese("SEQ测试参数设置失败！"));
    return false;
}

bool DevWidget_KLV2400::writeCHARSettings()
{
    ST_CharParam param;
    param.chargVol = float(ui->sbox_chargVol->value());
    param.chargCur = float(ui->sbox_chargCur->value());
    param.chargStopVol = float(ui->sbox_chargStopVol->value());
    param.chargStopCur = float(ui->sbox_chargStopCur->value());
    param.chargStopQua = float(ui->sbox_chargStopQua->value());
    param.chargStopTime = ui->sbox_chargStopTime->value();

    const QString ip = driver.hostAddress();
    if (driver.writeCHARParam(param)) {
        setpoints.confirm({ui->sbox_chargVol, ui->sbox_chargCur, ui->sbox_chargStopVol, ui->sbox_chargStopCur,
                           ui->sbox_chargStopQua, ui->sbox_chargStopTime});
        analysis->settings().charParam = param;
        CAppLog::report(tr("%1-CHAR测试参数设置成功！").arg(ip), CAppLog::Info);
        return true;
    }
    CAppLog::report(tr("%1-CHAR测试参数设置失败！").arg(ip), CAppLog::Error);
    QMessageBox::information(this, keptChinese("提示"), keptChinese("CHAR测试参数设置失败！"));
    return false;
}

void DevWidget_KLV2400::onGetListRunningData(ST_listRunningData listData)
{
    ui->lab_curStep->setText(QString::number(listData.curStep));
    ui->lab_curCycle->setText(QString::number(listData.curCycle));
}
