#pragma once

// One supply found by a search: its address, identity and a brief live
// status polled over UDP once a second, with buttons to open its device
// page, clear its alarm and close the card.

#include <QDateTime>
#include <QString>
#include <QTimer>
#include <QUdpSocket>
#include <QWidget>

namespace Ui {
class DevBriefInfoWidget;
}

// What a discovery reply tells a card about its supply.
struct ST_BriefInfo {
    QString IPAddr;
    quint8 devAddr = 0;
    QString manufacturer;
    QString rating;
};

class DevBriefInfoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DevBriefInfoWidget(QWidget *parent = nullptr);
    ~DevBriefInfoWidget() override;

    void setBriefInfo(const ST_BriefInfo &info);
    // The model field of the discovery reply, which the card does not show;
    // with the rating it names the supply in its run reports.
    void setModel(const QString &text) { model = text; }
    QString supplyModel() const { return model; }
    QString supplyRating() const { return rating; }
    // Tooltips in the language now installed (the card's texts stay as given).
    void retranslateToolTips();

signals:
    void sigConnectDev(QString IPAddr);

private slots:
    void onTimeOut();
    void onProcessPendingDatagrams();
    void onPushButtonClicked();
    void onCloseBtnClicked();
    void onConnectBtnClicked();

private:
    void sendToSupply(const QByteArray &datagram);
    void showAlarmToolTips();

    Ui::DevBriefInfoWidget *ui;
    QUdpSocket statusSocket;
    QTimer pollTimer;
    QDateTime lastSeen;
    quint8 devAddr = 0;
    // Kept here rather than read back from the labels that show them.
    QString IPAddr = QStringLiteral("127.0.0.1");   // as the form shows it until setBriefInfo()
    int alarmCode = 0;                              // of the last status reply; 0 = no alarm
    QString model, rating;
};
