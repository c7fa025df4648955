/*
 * Keeps the statistics of the device page's run. beginRun() resets the accumulator and takes a
 * copy of the test settings. addSample() feeds values rounded as the history file stores them,
 * endRun() fixes the figures and logs them, and showImport() replaces them with the figures of a
 * read file. A span chosen on the plots is measured from the plots' own points. The analysis
 * window is refreshed on each sample only while it is visible, and it hides and reappears with its
 * page.
 */
#include "runanalysis.h"

#include "analysistexts.h"
#include "capplog.h"
#include "comparewindow.h"
#include "historywriter.h"
#include "mycustomplot.h"
#include "runanalysiswindow.h"
#include "spanselector.h"

#include <QFileInfo>
#include <QToolButton>

#include <cmath>

namespace {

const QCPGraphData *pointsOf(MyCustomPlot *plot, int &count)
{
    // The cast is needed because MyCustomPlot's member named graph hides QCustomPlot::graph(int).
    const auto data = static_cast<QCustomPlot *>(plot)->graph(0)->data();
    count = data->size();
    // The pointer is only good until the graph's data next changes, so showSpan() uses it at once.
    return count ? &*data->constBegin() : nullptr;
}

} // namespace

RunAnalysis::RunAnalysis(QWidget *page, MyCustomPlot *voltage, MyCustomPlot *current, QToolButton *analysisButton,
                         QToolButton *compareButton)
    : QObject(page), page(page), voltagePlot(voltage), currentPlot(current),
      span(new SpanSelector({voltage, current}, this)), analysisWindow(new RunAnalysisWindow(page))
{
    setObjectName(QStringLiteral("runAnalysis"));
    connect(analysisButton, &QToolButton::clicked, this, &RunAnalysis::openWindow);
    connect(compareButton, &QToolButton::clicked, this, &RunAnalysis::openCompare);
    connect(span, &SpanSelector::spanChosen, this, &RunAnalysis::showSpan);
    connect(span, &SpanSelector::spanCleared, analysisWindow, &RunAnalysisWindow::clearSpan);
    connect(analysisWindow, &RunAnalysisWindow::clearSpanRequested, span, &SpanSelector::clear);
    connect(analysisWindow, &RunAnalysisWindow::reportRequested, this, &RunAnalysis::makeReport);
    page->installEventFilter(this);
}

bool RunAnalysis::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == page && event->type() == QEvent::Hide && analysisWindow->isVisible()) {
        // The flag is set only if the window was open when the page hid, so only such a window
        // comes back on Show.
        hiddenWithPage = true;
        analysisWindow->hide();
    } else if (watched == page && event->type() == QEvent::Show && hiddenWithPage) {
        hiddenWithPage = false;
        openWindow();
    }
    // Page events always go on to the page.
    return false;
}

RunAnalysis::~RunAnalysis() = default;

void RunAnalysis::setSupply(const QString &supplyIp, const ST_DevInfo &supplyLimits)
{
    ip = supplyIp;
    limits = supplyLimits;
}

void RunAnalysis::setIdentity(const QString &supplyModel, const QString &supplyRating)
{
    model = supplyModel;
    rating = supplyRating;
}

void RunAnalysis::beginRun()
{
    run = runstats::Accumulator();
    // Figures of an empty accumulator, so the window shows no stale numbers from the previous run.
    whole = run.figures();
    // The report later describes the settings the run started with, not ones changed during it.
    runSettings = testSettings;
    running = hasRun = true;
    imported = false;
    fileName.clear();
    start = QDateTime::currentDateTime();
    end = QDateTime();
    // An old span refers to the previous data and is dropped.
    span->clear();
    analysisWindow->showRunSource(ip, start);
    analysisWindow->showWhole(whole);
}

void RunAnalysis::recordingTo(const QString &historyPath)
{
    fileName = QFileInfo(historyPath).fileName();
}

void RunAnalysis::addSample(double time, double voltage, double current)
{
    // The numbers as the history file records them (6 significant digits),
    // so that the panel, the log line and a later import of the file agree
    // to the last digit. A non-finite number stays what it is and is left
    // out; the file's reading would make it 0.
    if (std::isfinite(time) && std::isfinite(voltage) && std::isfinite(current)) {
        const QByteArray row = historycsv::formatRow(time, voltage, current);
        historycsv::Row recorded;
        // The length minus one leaves out the row's trailing "\n". For example, 1.2345678 becomes
        // "1.23457" and is read back as 1.23457.
        historycsv::parseRow(row.constData(), row.constData() + row.size() - 1, recorded);
        time = recorded.time, voltage = recorded.voltage, current = recorded.current;
    }
    run.add(time, voltage, current);
    // Figures are not recomputed while the window is hidden; openWindow() recomputes them when it
    // opens.
    if (analysisWindow->isVisible()) {
        whole = run.figures();
        analysisWindow->showWhole(whole);
    }
}

void RunAnalysis::endRun()
{
    // Without this guard a second call would log the same run twice.
    if (!running)
        return;
    running = false;
    end = QDateTime::currentDateTime();
    whole = run.figures();
    analysisWindow->showWhole(whole);
    CAppLog::report(AnalysisTexts::runEnd(ip, whole), CAppLog::Info);
}

void RunAnalysis::showImport(const QString &path, const historycsv::Curves &curves)
{
    running = false;
    hasRun = imported = true;
    fileName = QFileInfo(path).fileName();
    whole = runstats::figuresOf(curves.times.constData(), curves.voltages.constData(), curves.currents.constData(),
                                curves.times.size());
    // The recording's own name carries its supply and start time.
    start = HistoryWriter::partsOf(fileName).start;
    // The end is the start plus the last sample time; for example, a lastTime of 12.5 s adds 12500
    // ms.
    end = start.isValid() && whole.samples ? start.addMSecs(qint64(whole.lastTime * 1000)) : QDateTime();
    span->clear();
    analysisWindow->showFileSource(fileName);
    analysisWindow->showWhole(whole);
}

void RunAnalysis::retranslate()
{
    analysisWindow->retranslate();
    if (compare)
        compare->retranslate();
}

void RunAnalysis::openWindow()
{
    whole = running ? run.figures() : whole;
    analysisWindow->showWhole(whole);
    // Only the first opening is placed; later ones keep wherever the operator moved the window.
    if (!analysisWindow->isVisible() && !placed) {
        // First shown over the page's right-hand side, next to the plots.
        analysisWindow->adjustSize();
        // For example, a 1200-pixel-wide page and a 300-pixel window give x = 876, y = 96, in the
        // page's coordinates.
        analysisWindow->move(page->mapToGlobal(QPoint(page->width() - analysisWindow->width() - 24, 96)));
        placed = true;
    }
    analysisWindow->show();
    analysisWindow->raise();
    analysisWindow->activateWindow();
}

void RunAnalysis::openCompare()
{
    // QPointer turns null once the window is destroyed, and a new window is then made.
    if (!compare)
        compare = new CompareWindow(page);
    compare->show();
    compare->raise();
    compare->activateWindow();
}

void RunAnalysis::showSpan(double from, double to)
{
    int volCount = 0, curCount = 0;
    const QCPGraphData *vol = pointsOf(voltagePlot, volCount);
    const QCPGraphData *cur = pointsOf(currentPlot, curCount);
    // Both plots hold the same times; should they ever differ in number,
    // only the points both hold count.
    const std::int64_t count = qMin(volCount, curCount);
    const runstats::IndexRange range =
        runstats::spanIndices(count, [vol](std::int64_t i) { return vol[i].key; }, from, to);
    spanFigures = runstats::figuresOf(range, [vol, cur](std::int64_t i, double &t, double &v, double &c) {
        t = vol[i].key, v = vol[i].value, c = cur[i].value;
    });
    analysisWindow->showSpan(from, to, spanFigures);
    // Opening the window brings the new span figures in front of the operator.
    openWindow();
}
