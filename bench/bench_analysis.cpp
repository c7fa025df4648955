// Run analysis: the statistics' share of a shown page's per-sample cost
// (figure 9), and the figures of a 1,000,000-point span against a plain
// loop summing the same points (figure 10).

#include "benchkit.h"
#include "livepage.h"
#include "runstatistics.h"
#include "simthread.h"

#include <QApplication>

#include <qcustomplot.h>

#include <vector>

namespace {

constexpr int Points = 1000000;

template <typename Fn>
double bestMsOf(int runs, Fn fn)
{
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        const qint64 t0 = bench::monotonicNs();
        fn();
        best = std::min(best, double(bench::monotonicNs() - t0) / 1e6);
    }
    return best;
}

// A run as the plots hold it: voltage and current graphs with the same
// times, 100 ms apart, with the supply's measurement noise.
struct PlotPoints {
    std::vector<QCPGraphData> vol, cur;
};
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

runstats::Figures spanFigures(const PlotPoints &p, double from, double to)
{
    const QCPGraphData *vol = p.vol.data(), *cur = p.cur.data();
    const auto range = runstats::spanIndices(std::int64_t(p.vol.size()), [vol](std::int64_t i) { return vol[i].key; },
                                             from, to);
    return runstats::figuresOf(range, [vol, cur](std::int64_t i, double &t, double &v, double &c) {
        t = vol[i].key, v = vol[i].value, c = cur[i].value;
    });
}

void statisticsPerSample(bench::LivePage &page, const PlotPoints &points)
{
    page.page.show();
    for (int i = 0; i < 1100; ++i)   // a full window of 1,000 points
        page.sample();
    std::vector<double> pageUs;
    for (int i = 0; i < 2000; ++i)
        pageUs.push_back(page.timedSample());
    const double pageMeanUs = bench::statsOf(pageUs).mean;

    double sink = 0;
    const double accMs = bestMsOf(5, [&] {
        runstats::Accumulator acc;
        for (size_t i = 0; i < points.vol.size(); ++i)
            acc.add(points.vol[i].key, points.vol[i].value, points.cur[i].value);
        sink += acc.figures().chargeAh;
    });
    const double accNs = accMs * 1e6 / double(points.vol.size());
    const double share = accNs / (pageMeanUs * 1000) * 100;
    bench::report(9, QStringLiteral("statistics per sample vs a shown page's per-sample cost"),
                  QStringLiteral("%1 %").arg(bench::fmt(share, 4)), QStringLiteral("<= 1 %"), share <= 1,
                  QStringLiteral("statistics %1 ns per sample (best of 5 over %2 samples), page %3 us per sample "
                                 "(mean of 2000 at 1e3 points per plot; charge %4 Ah)")
                      .arg(bench::fmt(accNs, 1))
                      .arg(points.vol.size())
                      .arg(bench::fmt(pageMeanUs, 0), bench::fmt(sink / 5, 3)));
}

void spanOfAMillion(const PlotPoints &points)
{
    const double from = points.vol.front().key, to = points.vol.back().key;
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
    double plainMs = 1e300, spanMs = 1e300;
    for (int round = 0; round < 7; ++round) {
        plainMs = std::min(plainMs, bestMsOf(1, plain));
        spanMs = std::min(spanMs, bestMsOf(1, span));
    }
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::ScratchDir scratch;
    bench::SimThread sims(bench::loopbackSupplies(1, 502, 7000));
    QString error;
    if (!sims.startSupplies(&error)) {
        bench::note(QStringLiteral("bench_analysis: simulators did not start (%1); run it in a network namespace")
                        .arg(error));
        return 1;
    }
    const PlotPoints points = plotPoints(Points);
    spanOfAMillion(points);
    bench::LivePage page(QStringLiteral("127.0.0.11"));
    if (!page.startRun(100)) {
        bench::note(QStringLiteral("bench_analysis: the page could not start a run"));
        return 1;
    }
    statisticsPerSample(page, points);
    return 0;
}
