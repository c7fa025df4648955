// The device page at a full time window: per-sample cost of a shown page
// (both plots and the history row) holding 1,000,000 points per plot
// against the same page holding 1,000 (figure 2), what formatting the
// history row takes of that cost (figure 4), and the heap bytes per stored
// point (figure 7). Samples go through the page's own slot with a
// clock of the benchmark's, 100 ms apart, as a long run delivers them.

#include "benchkit.h"
#include "historycsv.h"
#include "livepage.h"
#include "mycustomplot.h"
#include "simthread.h"
#include "windowgraph.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QCPGraph *graphOf(MyCustomPlot *plot)
{
    return static_cast<QCustomPlot *>(plot)->graph(0);
}

// Fills the big page while hidden (it draws nothing then) until its full
// container starts moving its points: the measured stretch then holds a
// whole move and the change-over, the most expensive samples of a long run.
void fillToSteadyState(bench::LivePage &big, int points, double &worstHiddenUs)
{
    big.page.hide();
    const auto *graph = dynamic_cast<const WindowGraph *>(graphOf(big.vol()));
    for (qint64 i = 0; i < qint64(points) * 3; ++i) {
        const qint64 t0 = bench::monotonicNs();
        big.sample();
        const double us = double(bench::monotonicNs() - t0) / 1000.0;
        if (i > points) {
            worstHiddenUs = std::max(worstHiddenUs, us);
            if (graph->isMoving())
                break;
        }
    }
}

// Figure 4: the history row of a recorded sample against the page's whole
// cost of that sample, so that the formatting is judged by what it adds to
// a run rather than by itself.
void historyRowShare(double sampleUs)
{
    constexpr int Rows = 200000;
    struct Sample {
        double t, v, c;
    };
    // As a long run records them: times from the page's millisecond clock,
    // voltage and current from 32-bit floats.
    std::vector<Sample> samples(Rows);
    for (int i = 0; i < Rows; ++i)
        samples[size_t(i)] = {double(qint64(i) * bench::LivePage::SamplePeriodMs) / 1000.0,
                              double(float(12.0 * (1 + 0.002 * bench::noise()))),
                              double(float(1.2 * (1 + 0.002 * bench::noise())))};
    qint64 sink = 0;
    double bestNs = 1e300;
    for (int round = 0; round < 5; ++round) {
        const qint64 t0 = bench::monotonicNs();
        for (const Sample &s : samples)
            sink += historycsv::formatRow(s.t, s.v, s.c).size();
        bestNs = std::min(bestNs, double(bench::monotonicNs() - t0) / Rows);
    }
    const double share = bestNs / 1000.0 / sampleUs;
    bench::report(4, QStringLiteral("history row formatting per recorded sample vs the page's cost of the sample "
                                    "(1e3 points)"),
                  QStringLiteral("%1 % (%2 of %3 us)")
                      .arg(bench::fmt(share * 100, 3), bench::fmt(bestNs / 1000.0, 2), bench::fmt(sampleUs, 0)),
                  QStringLiteral("<= 1 %"), share <= 0.01,
                  QStringLiteral("%1 ns per row (best of 5 over %2 rows); the shown page's mean sample %3 us "
                                 "(checksum %4)")
                      .arg(bench::fmt(bestNs, 0))
                      .arg(Rows)
                      .arg(bench::fmt(sampleUs, 0))
                      .arg(sink % 997));
}

void perSampleCost(bench::LivePage &small, bench::LivePage &big)
{
    constexpr int BigPoints = 1000000;
    constexpr int Batch = 100;
    constexpr int Batches = 20;
    for (int i = 0; i < 1100; ++i)
        small.sample();
    double worstHiddenUs = 0;
    fillToSteadyState(big, BigPoints, worstHiddenUs);
    small.page.show();
    big.page.show();
    QApplication::processEvents();

    std::vector<double> smallUs, bigUs;
    int changeOvers = 0;
    const void *store = big.store();
    for (int b = 0; b < Batches; ++b) {
        for (int i = 0; i < Batch; ++i)
            smallUs.push_back(small.timedSample());
        for (int i = 0; i < Batch; ++i) {
            bigUs.push_back(big.timedSample());
            if (big.store() != store) {
                store = big.store();
                ++changeOvers;
            }
        }
    }
    const int bigCount = graphOf(big.vol())->dataCount();
    const int smallCount = graphOf(small.vol())->dataCount();
    const bench::Stats s = bench::statsOf(smallUs);
    const bench::Stats l = bench::statsOf(bigUs);
    const double ratio = l.mean / s.mean;
    bench::report(2, QStringLiteral("per-sample cost of a shown page, 1e6 vs 1e3 points per plot"),
                  QStringLiteral("%1x, worst %2 ms").arg(bench::fmt(ratio), bench::fmt(l.max / 1000.0)),
                  QStringLiteral("<= 2x, worst < 2 ms"), ratio <= 2 && l.max < 2000,
                  QStringLiteral("mean %1 vs %2 us, median %3 vs %4 us, p99.9 %5 vs %6 us, worst %7 vs %8 us; "
                                 "%9 vs %10 points; %11 container change-over(s) in the measured stretch; worst "
                                 "hidden-page sample at 1e6 points %12 us")
                      .arg(bench::fmt(l.mean, 0), bench::fmt(s.mean, 0), bench::fmt(l.median, 0),
                           bench::fmt(s.median, 0), bench::fmt(l.p999, 0), bench::fmt(s.p999, 0),
                           bench::fmt(l.max, 0), bench::fmt(s.max, 0))
                      .arg(bigCount)
                      .arg(smallCount)
                      .arg(changeOvers)
                      .arg(bench::fmt(worstHiddenUs, 0)));
    historyRowShare(s.mean);
}

// Heap growth of one plot from empty to a full window, at its peak over a
// whole container move.
void memoryPerPoint()
{
    constexpr int Points = 1000000;
    MyCustomPlot plot;
    plot.resize(1200, 350);
    plot.show();
    QApplication::processEvents();
    const qint64 empty = bench::heapBytesInUse();
    plot.hide();
    plot.setWindowSeconds(Points / 10);
    qint64 i = 0;
    for (; i <= Points; ++i)
        plot.addPoint(double(i) / 10, 12.0 * (1 + 0.002 * bench::noise()));
    plot.show();   // draws once: the drawing index exists from here on
    QApplication::processEvents();
    plot.hide();
    qint64 peak = bench::heapBytesInUse();
    const void *store = graphOf(&plot)->data().data();
    int changeOvers = 0;
    for (; changeOvers < 2 && i < 3 * Points; ++i) {
        plot.addPoint(double(i) / 10, 12.0 * (1 + 0.002 * bench::noise()));
        if (i % 256 == 0)
            peak = std::max(peak, bench::heapBytesInUse());
        if (graphOf(&plot)->data().data() != store) {
            store = graphOf(&plot)->data().data();
            ++changeOvers;
        }
    }
    const int held = graphOf(&plot)->dataCount();
    const double perPoint = double(peak - empty) / double(held);
    bench::report(7, QStringLiteral("heap bytes per stored point per plot at 1e6 points"),
                  QStringLiteral("%1 B").arg(bench::fmt(perPoint, 1)), QStringLiteral("<= 48 B"), perPoint <= 48,
                  QStringLiteral("peak over %1 container move(s) with the drawing index; %2 points held; %3 B "
                                 "now")
                      .arg(changeOvers)
                      .arg(held)
                      .arg(bench::fmt(double(bench::heapBytesInUse() - empty) / double(held), 1)));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::ScratchDir scratch;
    bench::SimThread sims(bench::loopbackSupplies(2, 502, 7000));
    if (!sims.startSuppliesOrNote("bench_plots"))
        return 1;
    memoryPerPoint();
    bench::LivePage small(QStringLiteral("127.0.0.11"));
    bench::LivePage big(QStringLiteral("127.0.0.12"));
    if (!small.startRun(100) || !big.startRun(100000)) {
        bench::note(QStringLiteral("bench_plots: the pages could not start a run"));
        return 1;
    }
    perSampleCost(small, big);
    return 0;
}
