#pragma once

// The device page's run analysis: the statistics of the current run,
// taken sample by sample, or of an imported file; a span chosen on the
// plots; the log line at the end of a run; the run report; and the window
// that compares recorded runs. The page tells it what happens; it owns
// its windows.

#include "devicerecords.h"
#include "historycsv.h"
#include "runreport.h"
#include "runstatistics.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

class CompareWindow;
class MyCustomPlot;
class QToolButton;
class RunAnalysisWindow;
class SpanSelector;

// The test function and its settings as last read from or written to the
// supply: what a run started with.
struct TestSettings {
    int testFunc = -1;   // device code; -1 before the first read
    float viVoltage = 0, viCurrent = 0;
    int seqNumber = 0;
    ST_CharParam charParam;
};

class RunAnalysis : public QObject
{
    Q_OBJECT
public:
    RunAnalysis(QWidget *page, MyCustomPlot *voltage, MyCustomPlot *current, QToolButton *analysisButton,
                QToolButton *compareButton);
    ~RunAnalysis() override;

    void setSupply(const QString &ip, const ST_DevInfo &limits);
    void setIdentity(const QString &model, const QString &rating);
    TestSettings &settings() { return testSettings; }

    void beginRun();
    void recordingTo(const QString &historyPath);
    // One sample of the run, as the history file records it.
    void addSample(double time, double voltage, double current);
    // Logs the run's duration, charge and energy, once per run.
    void endRun();
    void showImport(const QString &path, const historycsv::Curves &curves);
    void retranslate();

    // Writes the report under report/, named like the run's history file:
    // its path, or empty with the reason.
    QString writeReport(QString &error) const;
    // The same, telling the operator where it went or why not.
    QString makeReport();

protected:
    // The window goes and comes back with its page (another tab shown).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openWindow();
    void openCompare();
    void showSpan(double from, double to);
    void clearSpan();
    RunReportContent reportContent() const;
    QString reportBaseName() const;

    QWidget *page;
    MyCustomPlot *voltagePlot;
    MyCustomPlot *currentPlot;
    SpanSelector *span;
    RunAnalysisWindow *analysisWindow;
    QPointer<CompareWindow> compare;

    QString ip, model, rating;
    ST_DevInfo limits;
    TestSettings testSettings;
    TestSettings runSettings;   // at the start of the run
    runstats::Accumulator run;
    runstats::Figures whole;
    runstats::Figures spanFigures;
    bool running = false;
    bool placed = false;        // the window has had its first position
    bool hiddenWithPage = false;
    bool hasRun = false;        // run or import figures are shown
    bool imported = false;
    QString fileName;           // the run's history file or the imported file
    QDateTime start, end;
};
