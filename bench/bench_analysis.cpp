// Run analysis: the statistics' share of a shown page's per-sample cost
// (figure 9), the figures of a 1,000,000-point span against a plain loop
// summing the same points (figure 10), the report of a 1,000,000-point run
// against that of a 1,000-point one (figure 14), and ten 1,000,000-row
// history files loaded into the compare window against ten plain
// std::from_chars readings of the same files (figure 15).

#include "benchkit.h"
#include "comparewindow.h"
#include "historyfiles.h"
#include "livepage.h"
#include "runanalysis.h"
#include "runstatistics.h"
#include "simthread.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>

#include <qcustomplot.h>

#include <vector>

namespace {

// Serves as the plot size, the row count of the big files, and the exact count that figure 10
// expects in its span.
constexpr int Points = 1000000;

// A run as the plots hold it: voltage and current graphs with the same
// times, 100 ms apart, with the supply's measurement noise.
struct PlotPoints {
    std::vector<QCPGraphData> vol, cur;
};
// Sample i is at time i/10 seconds, so i = 25 lands at 2.5 s, and a million points run from 0 to
// 99,999.9 s. Values pass through float, as the plots hold them.
PlotPoints plotPoints(int count)
{
    PlotPoints p;
    p.vol.resize(size_t(count));
    p.cur.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / 10;
        p.vol[size_t(i)] = QCPGraphData(t, float(12.0 * (1 + 0.002 * bench::noise())));
        p.cur[size_t(i)] = QCPGraphData(t, float(1.2 * (1 + 0.002 * bench::noise())));
    }
    return p;
}

// spanIndices finds the index range whose times fall in [from, to] using the key accessor.
// figuresOf then reads time, voltage and current for each index through the second lambda.
runstats::Figures spanFigures(const PlotPoints &p, double from, double to)
{
    const QCPGraphData *vol = p.vol.data(), *cur = p.cur.data();
    const auto range = runstats::spanIndices(std::int64_t(p.vol.size()), [vol](std::int64_t i) { return vol[i].key; },
                                             from, to);
    return runstats::figuresOf(range, [vol, cur](std::int64_t i, double &t, double &v, double &c) {
        t = vol[i].key, v = vol[i].value, c = cur[i].value;
    });
}

// The page's own statistics step (the sample as the file records it, then
// the accumulator), against what a whole sample costs a shown page; and
// what the open run analysis window adds to that.
void statisticsPerSample(bench::LivePage &page, const PlotPoints &points)
{
    // Shown so that each timed sample includes the page's drawing.
    page.page.show();
    for (int i = 0; i < 1100; ++i)   // a full window of 1,000 points
        page.sample();
    // Mean of 2000 timed samples, taken once with the analysis window closed and once with it
    // open.
    const auto pageMeanUs = [&page] {
        std::vector<double> us;
        for (int i = 0; i < 2000; ++i)
            us.push_back(page.timedSample());
        return bench::statsOf(us).mean;
    };
    const double closedUs = pageMeanUs();
    // Opening the run analysis window this way only changes the second mean, which is reported but
    // not checked.
    page.page.findChild<QToolButton *>(QStringLiteral("tbtn_runAnalysis"))->click();
    const double openUs = pageMeanUs();

    // A separate, idle page gives a RunAnalysis that nothing else feeds while it is timed.
    DevWidget_KLV2400 idle;
    RunAnalysis *analysis = idle.findChild<RunAnalysis *>(QStringLiteral("runAnalysis"));
    const double statsMs = bench::bestMsOf(5, [&] {
        // Restarting the run each repetition makes all five passes accumulate the same million
        // samples from empty.
        analysis->beginRun();
        for (size_t i = 0; i < points.vol.size(); ++i)
            analysis->addSample(points.vol[i].key, points.vol[i].value, points.cur[i].value);
    });
    // Milliseconds over the whole set become nanoseconds per sample: 20 ms over 1e6 samples is 20
    // ns.
    const double statsNs = statsMs * 1e6 / double(points.vol.size());
    // The page cost is converted to ns before comparing. 20 ns against 500 us is 20 / 500,000 ×
    // 100 = 0.004 %, which passes the 1 % limit.
    const double share = statsNs / (closedUs * 1000) * 100;
    bench::report(9, QStringLiteral("run statistics per sample vs a shown page's per-sample cost"),
                  QStringLiteral("%1 %").arg(bench::fmt(share, 3)), QStringLiteral("<= 1 %"), share <= 1,
                  QStringLiteral("statistics %1 ns per sample (best of 5 over %2 samples), page %3 us per sample "
                                 "(mean of 2000 at 1e3 points per plot); with the run analysis window open the "
                                 "page takes %4 us")
                      .arg(bench::fmt(statsNs, 0))
                      .arg(points.vol.size())
                      .arg(bench::fmt(closedUs, 0), bench::fmt(openUs, 0)));
}

void spanOfAMillion(const PlotPoints &points)
{
    // The span covers every point, so a correct search must count exactly Points samples.
    const double from = points.vol.front().key, to = points.vol.back().key;
    // Both loops add their results here, so neither loop's work goes unused.
    double sink = 0;
    const auto plain = [&] {
        double st = 0, sv = 0, sc = 0;
        for (size_t i = 0; i < points.vol.size(); ++i) {
            st += points.vol[i].key;
            sv += points.vol[i].value;
            sc += points.cur[i].value;
        }
        sink += st + sv + sc;
    };
    std::int64_t counted = 0;
    const auto span = [&] {
        const runstats::Figures f = spanFigures(points, from, to);
        counted = f.samples;
        sink += f.energyWh;
    };
    // Seven alternating single runs with the best of each kept, so both measurements face the same
    // machine load over time.
    double plainMs = 1e300, spanMs = 1e300;
    for (int round = 0; round < 7; ++round) {
        plainMs = std::min(plainMs, bench::bestMsOf(1, plain));
        spanMs = std::min(spanMs, bench::bestMsOf(1, span));
    }
    // Passes at or below twice the plain loop, and only when the span counted every point.
    const double ratio = spanMs / plainMs;
    bench::report(10, QStringLiteral("span statistics over 1e6 points vs a plain summing loop"),
                  QStringLiteral("%1x (%2 ms)").arg(bench::fmt(ratio), bench::fmt(spanMs, 1)), QStringLiteral("<= 2x"),
                  ratio <= 2 && counted == Points,
                  QStringLiteral("span %1 ms, plain sum of time, voltage and current %2 ms (best of 7); %3 points "
                                 "in the span (check %4)")
                      .arg(bench::fmt(spanMs, 2), bench::fmt(plainMs, 2))
                      .arg(counted)
                      .arg(bench::fmt(sink, 0)));
}

// A page showing an imported run of rows samples.
class ImportedPage
{
public:
    // Each page gets its own file name from the row count, so the small and big runs do not
    // overwrite each other.
    explicit ImportedPage(int rows) : path(QStringLiteral("run_%1.csv").arg(rows))
    {
        page.resize(1280, 800);
        page.show();
        QApplication::processEvents();
        // If writing fails, the page is left without an imported run.
        if (!bench::writeRunFile(path, bench::runSamples(rows)))
            return;
        // The picker stays alive across the import click, holding the file's absolute path.
        bench::FilePicker picker(QFileInfo(path).absoluteFilePath());
        page.findChild<QToolButton *>(QStringLiteral("tbtn_plotImport"))->click();
        QApplication::processEvents();
    }
    RunAnalysis *analysis() { return page.findChild<RunAnalysis *>(QStringLiteral("runAnalysis")); }

    DevWidget_KLV2400 page;
    QString path;
};

void reportOfAMillion()
{
    // Both imports happen before any timing, so only report writing is measured.
    ImportedPage small(1000), big(Points);
    QString error;
    QString smallPath, bigPath;
    double smallMs = 1e300, bigMs = 1e300;
    for (int round = 0; round < 5; ++round) {
        // One error string is shared by both pages, so the reported error is the last one set by
        // either.
        smallMs = std::min(smallMs, bench::bestMsOf(1, [&] { smallPath = small.analysis()->writeReport(error); }));
        bigMs = std::min(bigMs, bench::bestMsOf(1, [&] { bigPath = big.analysis()->writeReport(error); }));
    }
    const double ratio = bigMs / smallMs;
    // An empty path gives size 0, which fails the byte checks below.
    const qint64 smallBytes = QFileInfo(smallPath).size(), bigBytes = QFileInfo(bigPath).size();
    bench::report(14, QStringLiteral("run report of 1e6 points vs one of 1e3 points"),
                  QStringLiteral("%1x (%2 ms)").arg(bench::fmt(ratio), bench::fmt(bigMs, 0)), QStringLiteral("<= 2x"),
                  ratio <= 2 && smallBytes > 0 && bigBytes > 0,
                  QStringLiteral("best of 5: %1 vs %2 ms; PDF %3 vs %4 kB%5")
                      .arg(bench::fmt(bigMs, 1), bench::fmt(smallMs, 1))
                      .arg(bigBytes / 1024)
                      .arg(smallBytes / 1024)
                      .arg(error.isEmpty() ? QString() : QStringLiteral("; error: ") + error));
}

void compareTenMillionRowFiles()
{
    constexpr int Files = 10;
    QStringList paths;
    // Only the first file is written; the other nine are copies of it, so all ten are identical.
    if (!bench::writeRunFile(QStringLiteral("compare_0.csv"), bench::runSamples(Points)))
        return;
    for (int i = 0; i < Files; ++i) {
        paths << QFileInfo(QStringLiteral("compare_%1.csv").arg(i)).absoluteFilePath();
        if (i > 0)
            QFile::copy(paths.first(), paths.last());
    }
    // Thread CPU time besides the wall clock: on a machine shared with other
    // builds the wall clock measures them as much as the loading.
    size_t plainRows = 0;
    const double plainCpu0 = bench::threadCpuSeconds();
    // Each file's rows kept, as the window keeps every file it shows.
    std::vector<std::vector<double>> t(Files), v(Files), c(Files);
    const double plainMs = bench::bestMsOf(1, [&] {
        for (int i = 0; i < Files; ++i)
            plainRows += bench::plainImport(paths[i], t[i], v[i], c[i]);
    });
    // Released before the window loads, so that loading does not run beside a spare ten million
    // rows.
    t = v = c = {};
    const double plainCpuMs = (bench::threadCpuSeconds() - plainCpu0) * 1000;

    CompareWindow window;
    window.show();
    QApplication::processEvents();
    // The longest the window went without handling its events.
    qint64 last = bench::monotonicNs(), longestNs = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = bench::monotonicNs();
        longestNs = std::max(longestNs, now - last);
        last = now;
    });
    beat.start(5);
    QEventLoop loop;
    // The loop runs until the window reports that loading is finished.
    QObject::connect(&window, &CompareWindow::loadingFinished, &loop, &QEventLoop::quit);
    const qint64 t0 = bench::monotonicNs();
    const double cpu0 = bench::threadCpuSeconds();
    window.addFiles(paths);
    loop.exec();
    QApplication::processEvents();   // drawn
    const double loadCpuMs = (bench::threadCpuSeconds() - cpu0) * 1000;
    const double loadMs = double(bench::monotonicNs() - t0) / 1e6;
    // CPU against CPU, so that other work sharing the machine does not enter the ratio.
    const double ratio = loadCpuMs / plainCpuMs;
    bench::report(15, QStringLiteral("ten 1e6-row files into the compare window vs ten from_chars loops (CPU)"),
                  QStringLiteral("%1x (%2 s)").arg(bench::fmt(ratio), bench::fmt(loadCpuMs / 1000, 2)),
                  QStringLiteral("<= 2x"), ratio <= 2 && window.fileCount() == Files,
                  QStringLiteral("compare window %1 ms CPU (%2 ms wall) for %3 files, plain from_chars %4 ms CPU "
                                 "(%5 ms wall) for %6 rows; longest wait of the window %7 ms (a file's share of the "
                                 "load: %8 ms wall)")
                      .arg(bench::fmt(loadCpuMs, 0), bench::fmt(loadMs, 0))
                      .arg(window.fileCount())
                      .arg(bench::fmt(plainCpuMs, 0), bench::fmt(plainMs, 0))
                      .arg(plainRows)
                      .arg(bench::fmt(double(longestNs) / 1e6, 0), bench::fmt(loadMs / Files, 0)));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::ScratchDir scratch;
    bench::SimThread sims(bench::loopbackSupplies(1, 502, 7000));
    // Returns 1 when the simulated supplies cannot be started.
    if (!sims.startSuppliesOrNote("bench_analysis"))
        return 1;
    // Built once and shared by figures 10 and 9.
    const PlotPoints points = plotPoints(Points);
    spanOfAMillion(points);
    bench::LivePage page(QStringLiteral("127.0.0.11"));
    // A page that cannot start a run ends the benchmark before figures 9, 14 and 15.
    if (!page.startRun(100)) {
        bench::note(QStringLiteral("bench_analysis: the page could not start a run"));
        return 1;
    }
    statisticsPerSample(page, points);
    reportOfAMillion();
    compareTenMillionRowFiles();
    return 0;
}
