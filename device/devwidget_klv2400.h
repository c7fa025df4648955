#pragma once

// The device page: one tab per connected supply, with its output control,
// live readout, test-function panel, plots and history recording.

#include "devdriver_klv2400.h"
#include "historywriter.h"
#include "setpointmarks.h"

#include <QDateTime>
#include <QVector>
#include <QWidget>

#include <functional>

namespace Ui {
class DevWidget_KLV2400;
}
class RunAnalysis;

class DevWidget_KLV2400 : public QWidget
{
    Q_OBJECT
public:
    explicit DevWidget_KLV2400(QWidget *parent = nullptr);
    ~DevWidget_KLV2400() override;

    bool openDevice(const QString &ip);
    bool closeCheck(bool force);
    void retranslate();
    void setConnectState(bool connected);

    bool loadDeviceLimits();
    bool loadDeviceSettings();

    // True while the page connects (the TCP connect and the reads after it):
    // the page must not be destroyed then.
    bool isConnecting() const;
    DevDriver_KLV2400 &deviceDriver() { return driver; }
    // The clock a run's sample times are read from; benchmarks put their own in.
    void setClock(std::function<QDateTime()> clock) { now = std::move(clock); }
    // The model and rating the supply's discovery reply named, for the run report.
    void setSupplyIdentity(const QString &model, const QString &rating);

private slots:
    void onConnectBtnClicked();
    void onDisConnectBtnClicked();
    void onStartOutputBtnClicked();
    void onStopOutputBtnClicked();
    void onSystemSettingBtnClicked();
    void onAlarmBtnClicked();
    void onListSettingBtnClicked();
    void onTestFuncChanged(int index);
    void onVISettingBtnClicked();
    void onSEQSettingBtnClicked();
    void onCHARSettingBtnClicked();
    void onGetEchoValue(ST_EchoValue value);
    void onGetSamplingValue(ST_SamplingValue value);
    void onGetListRunningData(ST_listRunningData listData);
    void onDevLostConnect();
    void onPlotImportBtnClicked();
    void onFolderOpenBtnClicked();
    void onPlotSaveBtnClicked();
    void onPlotPauseBtnClicked(bool checked);
    void onPlotCumulTimeChanged();
    void onLinkTimeoutsWarning(int timeoutsInLastMinute);

private:
    void initPage();
    void beginRun();
    void beginRecordedRun();
    void endRun();
    bool connectChain(const QString &ip);
    bool finishConnect(bool ok, const QString &ip);

    // History file (devwidget_history.cpp).
    void openHistoryFile();

    void drawPendingSamples();

    // Alarm and readout (devwidget_klv2400.cpp).
    void reportAlarm(int code);
    void showAlarmToolTip();
    void showReadoutLive(bool live);
    void setShortcutsAndToolTips();

    // Test-function fields not yet sent to the supply (devwidget_testfunc.cpp).
    void trackSetpoints();
    QList<QWidget *> activeFunctionFields() const;
    bool settleUnsentSetpoints();
    bool writeVISettings();
    bool writeSEQSettings();
    bool writeCHARSettings();
    bool readBackActiveFunction();
    void showVISettings(float voltage, float current);
    void showSEQNumber(int listNumber);
    void showCHARSettings(const ST_CharParam &param);

    Ui::DevWidget_KLV2400 *ui;
    DevDriver_KLV2400 driver;
    QDateTime runStart;
    std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc;   // no time-zone work per sample
    QVector<double> pendingTimes, pendingVoltages, pendingCurrents;
    HistoryWriter historyFile;
    ST_DevInfo devLimits;
    bool firstSample = true;
    bool outputOn = false;
    // The start button's write failed, yet may have switched the output on:
    // the next echo that reports the output on begins a recorded run.
    bool startUnconfirmed = false;
    bool connecting = false;
    RunAnalysis *analysis = nullptr;   // statistics, span, report and compare window; a child
    int alarmCode = 0;   // as the last echo reported it
    SetpointMarks setpoints;
};
