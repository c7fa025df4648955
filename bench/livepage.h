#pragma once

// A connected device page with its output on, fed samples by the benchmark
// instead of the sampling timer, with a clock of the benchmark's: 100 ms
// apart, as a long run delivers them. Needs a simulated supply at ip.

#include "devwidget_klv2400.h"

#include <QDateTime>

class MyCustomPlot;

namespace bench {

// Uniform in [-1, 1), the same sequence every run.
double noise();

class LivePage
{
public:
    static constexpr int SamplePeriodMs = 100;

    explicit LivePage(const QString &ip);
    // Connects, sets the plots' window and switches the output on.
    bool startRun(int windowSeconds);
    // What the simulated supply measures: 12 V over 10 ohms with 0.2 %
    // noise on each reading.
    void sample();
    // One sample, and the repaint it asks for, in microseconds.
    double timedSample();

    MyCustomPlot *vol();
    const void *store();

    DevWidget_KLV2400 page;
    qint64 count = 0;

private:
    QString ip;
    QDateTime start = QDateTime::currentDateTime();
    qint64 elapsedMs = 0;
};

} // namespace bench
