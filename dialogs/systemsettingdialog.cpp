/*
 * Reads the supply's system and connection parameters when the dialog opens, shows them on two
 * tabs, and writes back only the tab that is current when OK is pressed. The values read are kept
 * in readSystem and readConnect. A combo left without a selection therefore writes the supply's
 * own value back, and the hidden fields are filled from the values read and written back from
 * their widgets. The sampling interval belongs to the driver and is applied only after the system
 * write succeeds.
 */
#include "systemsettingdialog.h"
#include "ui_systemsettingdialog.h"

#include "capplog.h"
#include "devdriver_klv2400.h"
#include "dialogmovingfilter.h"
#include "entryrules.h"

#include <QMessageBox>
#include <QRegExpValidator>

namespace {

// A supply value outside the combo's items leaves it without a selection.
void setComboIndex(QComboBox *box, int index)
{
    // With three items, an index of 5 or -2 gives -1, which clears the selection instead of
    // keeping a stale one.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

// A combo without a selection gives back what the supply reported.
int comboIndex(const QComboBox *box, int readValue)
{
    // If the box shows no selection and the supply reported 7, the write sends 7 again instead of
    // -1.
    return box->currentIndex() >= 0 ? box->currentIndex() : readValue;
}

} // namespace

SystemSettingDialog::SystemSettingDialog(DevDriver_KLV2400 *driver, const ST_DevInfo &info, QWidget *parent)
    : QDialog(parent), driver(driver), ui(new Ui::SystemSettingDialog)
{
    ui->setupUi(this);
    new DialogMovingFilter(this, ui->widget);

    // Each of the three edits gets its own validator, parented to that edit.
    const QRegExp ipRegExp(QString::fromLatin1(entryrules::Ipv4Pattern), Qt::CaseSensitive);
    for (QLineEdit *edit : {ui->edit_ipAddr, ui->edit_mask, ui->edit_gateway})
        edit->setValidator(new QRegExpValidator(ipRegExp, edit));

    // Not offered to the user, but read and written back unchanged.
    ui->lab_watchDog->hide();
    ui->sbox_watchDog->hide();
    ui->lab_watchDogUnit->hide();
    ui->lab_dynamicIPState->hide();
    ui->cbox_dynamicIPState->hide();

    // The ranges are set before readSettings fills the spin boxes, so the values read are not
    // clamped to the widgets' designer limits.
    applyLimits(info);

    connect(ui->btn_ok, &QPushButton::clicked, this, &SystemSettingDialog::onOkBtnClicked);
    connect(ui->closeBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btn_cancel, &QPushButton::clicked, this, &QDialog::reject);

    readSettings();
}

SystemSettingDialog::~SystemSettingDialog()
{
    delete ui;
}

void SystemSettingDialog::applyLimits(const ST_DevInfo &info)
{
    ui->dsbox_overVol->setRange(info.voltageMin, info.voltageMax);
    ui->dsbox_overCul->setRange(info.currentMin, info.currentMax);
    ui->dsbox_overPow->setRange(info.powerMin, info.powerMax);
    ui->dsbox_lowVol->setRange(info.voltageMin, info.voltageMax);
}

void SystemSettingDialog::readSettings()
{
    ST_SystemParam system;
    ST_ConnectParam connection;
    // The connection parameters are read only if the system read succeeds. On either failure the
    // form keeps its current contents, and the stored copies stay default-constructed.
    if (!driver->readSystemParam(system) || !driver->readConnectParam(connection)) {
        QMessageBox::information(this, tr("提示"), tr("配置参数获取失败！"));
        return;
    }
    readSystem = system;
    readConnect = connection;
    // An interval missing from samplingIntervals gives -1, leaving no selection. writeSystem's
    // bounds check then leaves the driver's interval unchanged.
    ui->cbox_intervalTime->setCurrentIndex(samplingIntervals.indexOf(driver->samplingInterval()));
    fillSystem(system);
    fillConnect(connection);
}

void SystemSettingDialog::fillSystem(const ST_SystemParam &param)
{
    setComboIndex(ui->cbox_priority, param.priority);
    ui->dsbox_overVol->setValue(param.overVol);
    ui->dsbox_overCul->setValue(param.overCul);
    ui->dsbox_overPow->setValue(param.overPow);
    ui->dsbox_lowVol->setValue(param.lowVol);
    ui->sbox_stopDelayTime->setValue(param.stopDelayTime);
    // True maps to index 1 and false to index 0. writeSystem maps any nonzero index back to true.
    ui->cbox_powerOffSave->setCurrentIndex(param.powerOffSave ? 1 : 0);
    ui->sbox_watchDog->setValue(param.watchDog);
    ui->cbox_keyboardSound->setCurrentIndex(param.keyboardSound ? 1 : 0);
}

void SystemSettingDialog::fillConnect(const ST_ConnectParam &param)
{
    ui->edit_ipAddr->setText(packedToIpText(param.ipAddr));
    ui->edit_mask->setText(packedToIpText(param.mask));
    ui->edit_gateway->setText(packedToIpText(param.gateway));
    ui->cbox_dynamicIPState->setCurrentIndex(param.dynamicIPState ? 1 : 0);
    setComboIndex(ui->cbox_baudrate, param.baudrate);
    setComboIndex(ui->cbox_serialPortCheck, param.serialPortCheck);
    setComboIndex(ui->cbox_protocol, param.protocol);
    ui->sbox_devAddr->setValue(param.devAddr);
}

void SystemSettingDialog::onOkBtnClicked()
{
    // Tab 0 holds the system parameters and any other tab the connection parameters, so a single
    // OK never writes both.
    if (ui->tabWidget->currentIndex() == 0)
        writeSystem();
    else
        writeConnect();
}

void SystemSettingDialog::writeSystem()
{
    ST_SystemParam param;
    param.priority = comboIndex(ui->cbox_priority, readSystem.priority);
    param.overVol = float(ui->dsbox_overVol->value());
    param.overCul = float(ui->dsbox_overCul->value());
    param.overPow = float(ui->dsbox_overPow->value());
    param.lowVol = float(ui->dsbox_lowVol->value());
    param.stopDelayTime = ui->sbox_stopDelayTime->value();
    param.powerOffSave = ui->cbox_powerOffSave->currentIndex() != 0;
    param.watchDog = ui->sbox_watchDog->value();
    param.keyboardSound = ui->cbox_keyboardSound->currentIndex() != 0;

    const QString host = driver->hostAddress();
    if (driver->writeSystemParam(param)) {
        const int interval = ui->cbox_intervalTime->currentIndex();
        if (interval >= 0 && interval < samplingIntervals.size())
            driver->setSamplingInterval(samplingIntervals.at(interval));
        CAppLog::report(tr("%1系统参数设置成功").arg(host), CAppLog::Info);
        QMessageBox::information(this, tr("提示"), tr("系统参数设置成功！"));
    } else {
        CAppLog::report(tr("%1系统参数设置失败").arg(host), CAppLog::Error);
        QMessageBox::information(this, tr("提示"), tr("系统参数设置失败！"));
    }
}

// Converts the three address edits; refuses (and says which field) when one
// holds only part of an address, so no octet the user did not type is sent.
bool SystemSettingDialog::collectAddresses(ST_ConnectParam &param)
{
    // Each entry points into param, so the loop fills the matching member directly. It stops at
    // the first incomplete field and leaves the later members unset, which is harmless because
    // nothing is sent in that case.
    const struct {
        QLineEdit *edit;
        quint32 *value;
        QString incomplete;
    } fields[] = {
        {ui->edit_ipAddr, &param.ipAddr, tr("IP地址不完整，请输入完整的IPv4地址！")},
        {ui->edit_mask, &param.mask, tr("子网掩码不完整，请输入完整的IPv4地址！")},
        {ui->edit_gateway, &param.gateway, tr("网关不完整，请输入完整的IPv4地址！")},
    };
    for (const auto &field : fields) {
        if (!ipTextToPacked(field.edit->text(), *field.value)) {
            QMessageBox::information(this, tr("提示"), field.incomplete);
            // Focus moves to the field that failed, so the user can correct it right away.
            field.edit->setFocus();
            return false;
        }
    }
    return true;
}

void SystemSettingDialog::writeConnect()
{
    ST_ConnectParam param;
    // If any address is incomplete, nothing is written and the message has already been shown.
    if (!collectAddresses(param))
        return;
    param.dynamicIPState = ui->cbox_dynamicIPState->currentIndex() != 0;
    param.baudrate = comboIndex(ui->cbox_baudrate, readConnect.baudrate);
    param.serialPortCheck = comboIndex(ui->cbox_serialPortCheck, readConnect.serialPortCheck);
    param.protocol = comboIndex(ui->cbox_protocol, readConnect.protocol);
    param.devAddr = ui->sbox_devAddr->value();

    const QString host = driver->hostAddress();
    if (driver->writeConnectParam(param)) {
        CAppLog::report(tr("%1连接参数设置成功").arg(host), CAppLog::Info);
        QMessageBox::information(this, tr("提示"), tr("连接参数设置成功！"));
    } else {
        CAppLog::report(tr("%1连接参数设置失败").arg(host), CAppLog::Error);
        QMessageBox::information(this, tr("提示"), tr("连接参数设置失败！"));
    }
}
