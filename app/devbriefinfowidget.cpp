/*
 * Shows one supply found by a search and keeps a brief live status of it. The constructor starts a
 * one-second timer. On each tick the card sends a status request to the supply's IP over its own
 * UDP socket, and greys the lamp if nothing has arrived for four seconds. Replies come back on
 * that same socket. Every datagram refreshes lastSeen, and each one that parses as a status
 * updates the labels and the lamp colour. A change of alarm code also rebuilds the tooltips.
 * Clicking the lamp during an alarm asks the operator before sending a clear-alarm command.
 */
#include "devbriefinfowidget.h"

#include "devicerecords.h"
#include "discoveryframes.h"
#include "operatorquestion.h"
#include "ui_devbriefinfowidget.h"

#include <QHostAddress>
#include <QLabel>
#include <QNetworkDatagram>
#include <QPushButton>

namespace {

const char lampGreen[] = "background-color: #00ff00;border-radius:10px;";
const char lampRed[] = "background-color: #ff0000; color: rgb(255, 255, 255);border-radius:10px;";
const char lampGrey[] = "background-color: #cccccc;border-radius:10px;";

constexpr int pollIntervalMs = 1000;
// Compared against whole seconds from secsTo. With a poll every second, the lamp turns grey on the
// first tick at least four seconds after the last datagram: last seen at 10.2 s, tick at 14.3 s,
// gives 4.
constexpr qint64 silentSecsForGrey = 4;

} // namespace

DevBriefInfoWidget::DevBriefInfoWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui::DevBriefInfoWidget)
{
    // The form's labels exist only after setupUi, so the plain-text loop below must follow it.
    ui->setupUi(this);
    // Every text here comes from the network: never let it be read as markup.
    for (QLabel *label : findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);

    connect(&pollTimer, &QTimer::timeout, this, &DevBriefInfoWidget::onTimeOut);
    connect(&statusSocket, &QUdpSocket::readyRead, this, &DevBriefInfoWidget::onProcessPendingDatagrams);
    connect(ui->pushButton, &QPushButton::clicked, this, &DevBriefInfoWidget::onPushButtonClicked);
    connect(ui->btn_close, &QPushButton::clicked, this, &DevBriefInfoWidget::onCloseBtnClicked);
    connect(ui->btn_devConnect, &QPushButton::clicked, this, &DevBriefInfoWidget::onConnectBtnClicked);

    // alarmCode is still 0 here, so the lamp gets the normal-state tooltip and the state label
    // gets none.
    retranslateToolTips();
    // Starting from now keeps the lamp from turning grey on the first ticks, before any reply
    // could have arrived.
    lastSeen = QDateTime::currentDateTime();
    // No request is sent at construction; the first poll goes out one interval later, after
    // setBriefInfo has set the address.
    pollTimer.start(pollIntervalMs);
}

void DevBriefInfoWidget::retranslateToolTips()
{
    ui->btn_devConnect->setToolTip(tr("连接设备，打开它的设备页面"));
    ui->btn_close->setToolTip(tr("关闭此卡片（设备不受影响）"));
    showAlarmToolTips();
}

// What an active alarm means, on the lamp and on the alarm's name.
void DevBriefInfoWidget::showAlarmToolTips()
{
    // Clearing the state label's tooltip removes the text of an alarm that has just ended.
    if (alarmCode == 0) {
        ui->pushButton->setToolTip(tr("状态指示灯：绿色为正常，红色为报警，灰色为超过 4 秒没有回答"));
        ui->lab_outPutState->setToolTip(QString());
        return;
    }
    const QString alarm = tr("报警 %1").arg(alarmSummary(alarmCode));
    ui->lab_outPutState->setToolTip(alarm);
    ui->pushButton->setToolTip(alarm + QLatin1Char('\n') + tr("点击指示灯清除报警"));
}

DevBriefInfoWidget::~DevBriefInfoWidget()
{
    delete ui;
}

void DevBriefInfoWidget::setBriefInfo(const ST_BriefInfo &info)
{
    IPAddr = info.IPAddr;
    ui->lab_IPAddr->setText(IPAddr);
    devAddr = info.devAddr;
    ui->lab_manufacturer->setText(info.manufacturer);
    ui->lab_specification->setText(info.rating);
    rating = info.rating;
}

void DevBriefInfoWidget::onTimeOut()
{
    // Greying does not stop the polling; the next parsed status sets the lamp red or green again.
    if (lastSeen.secsTo(QDateTime::currentDateTime()) >= silentSecsForGrey)
        ui->pushButton->setStyleSheet(QLatin1String(lampGrey));
    sendToSupply(statusRequest(devAddr));
}

void DevBriefInfoWidget::onProcessPendingDatagrams()
{
    // Drains every queued datagram in one pass; only the last parsed status stays on the labels.
    while (statusSocket.hasPendingDatagrams()) {
        // Any datagram at all shows the supply is alive.
        lastSeen = QDateTime::currentDateTime();
        const QNetworkDatagram datagram = statusSocket.receiveDatagram();
        // An invalid datagram ends this pass, even if more are queued.
        if (!datagram.isValid())
            break;
        // Wrong-length datagrams (such as the answer to a clear-alarm
        // command) are dropped; the status behind them is still read now.
        const std::optional<BriefStatus> status = parseStatusReply(datagram.data());
        if (!status)
            continue;
        // Tooltips are rebuilt only when the code changes, not on every repeated reply.
        if (alarmCode != status->alarmCode) {
            alarmCode = status->alarmCode;
            showAlarmToolTips();
        }
        const BriefStatusTexts texts = briefStatusTexts(*status);
        ui->lab_testFunc->setText(texts.testFunc);
        ui->lab_outPutState->setText(texts.outputState);
        // The colour follows the parsed texts' alarm flag, not alarmCode itself.
        ui->pushButton->setStyleSheet(QLatin1String(texts.alarm ? lampRed : lampGreen));
        ui->lab_vol->setText(texts.voltage);
        ui->lab_cur->setText(texts.current);
        ui->lab_power->setText(texts.power);
    }
}

void DevBriefInfoWidget::onPushButtonClicked()
{
    if (alarmCode == 0)   // the label shows ON or OFF: no alarm to clear
        return;
    if (OperatorQuestion::ask(nullptr, tr("是否清除当前报警？"), QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok)
        sendToSupply(clearAlarmCommand(devAddr));
}

void DevBriefInfoWidget::onCloseBtnClicked()
{
    // Deferred deletion lets the click handler return before the card is gone.
    deleteLater();
}

void DevBriefInfoWidget::onConnectBtnClicked()
{
    // The receiving window reads the card's model and rating through sender() when opening the
    // page.
    emit sigConnectDev(IPAddr);
}

void DevBriefInfoWidget::sendToSupply(const QByteArray &datagram)
{
    // The socket is never bound explicitly: its first write binds it to a port the system picks,
    // and replies addressed there raise readyRead.
    statusSocket.writeDatagram(datagram, QHostAddress(IPAddr), discoveryPort);
}
