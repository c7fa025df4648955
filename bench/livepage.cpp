/*
 * Drives a real device page as a benchmark harness, fed by the benchmark's own samples and clock.
 * The page's clock is replaced by one that moves only when sample() adds a period. startRun
 * connects, applies the plot window, switches the output on, and then stops the driver's own
 * sampling and echo. From then on only sample() delivers readings, and timedSample measures one
 * delivery together with the event processing it causes.
 */
#include "livepage.h"

#include "benchkit.h"
#include "mycustomplot.h"

#include <QApplication>
#include <QSpinBox>
#include <QToolButton>

namespace bench {

double noise()
{
    // The fixed seed makes every process draw the same sequence, and the 64-bit multiply-add wraps
    // modulo 2^64.
    static quint64 state = 0x9E3779B97F4A7C15ull;
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The top 53 bits divided by 2^52 fall in [0, 2), and subtracting 1 gives [-1, 1).
    return double(state >> 11) / double(1ull << 52) - 1.0;
}

LivePage::LivePage(const QString &ip) : ip(ip)
{
    page.resize(1280, 800);
    // Page time is start plus the elapsed count, so it advances only in sample(), 100 ms per call.
    page.setClock([this] { return start.addMSecs(elapsedMs); });
}

bool LivePage::startRun(int windowSeconds)
{
    if (!page.openDevice(ip))
        return false;
    auto *window = page.findChild<QSpinBox *>(QStringLiteral("sbox_plotPointSize"));
    window->setValue(windowSeconds);
    // setValue from code does not emit editingFinished, so the signal is emitted by hand to reach
    // whatever acts on a finished edit.
    emit window->editingFinished();
    page.findChild<QToolButton *>(QStringLiteral("tbtn_startOutput"))->click();
    // From here on the benchmark delivers the samples.
    page.deviceDriver().stopSampling();
    page.deviceDriver().stopEcho();
    // Succeeds only when the voltage graph holds exactly one point once the output is on.
    return static_cast<QCustomPlot *>(vol())->graph(0)->dataCount() == 1;
}

void LivePage::sample()
{
    elapsedMs += SamplePeriodMs;
    ++count;
    ST_SamplingValue s;
    // With noise in [-1, 1) this gives 11.976 V up to 12.024 V, and the current below gives 1.1976
    // A up to 1.2024 A.
    s.voltage = float(12.0 * (1 + 0.002 * noise()));
    s.current = float(1.2 * (1 + 0.002 * noise()));
    emit page.deviceDriver().sigPassSamplingValue(s);
}

double LivePage::timedSample()
{
    const qint64 t0 = monotonicNs();
    sample();
    // processEvents lets the work queued by the emitted sample run inside the timed span.
    // Nanoseconds divided by 1000 give microseconds.
    QApplication::processEvents();
    return double(monotonicNs() - t0) / 1000.0;
}

MyCustomPlot *LivePage::vol()
{
    return page.findChild<MyCustomPlot *>(QStringLiteral("widget_plot_Vol"));
}

const void *LivePage::store()
{
    // Returns the address of the graph's data container, so callers can tell whether the page
    // keeps the same store.
    return static_cast<QCustomPlot *>(vol())->graph(0)->data().data();
}

} // namespace bench
