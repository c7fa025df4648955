// Run statistics against figures worked out by hand: trapezoids over the
// samples' own times, time-weighted means, samples left out, time running
// backwards; a span's figures are a run's figures over the same points; and
// how the figures are written.
#include "analysistexts.h"
#include "runstatistics.h"

#include <QtTest>

#include <random>

using runstats::Figures;
using runstats::Quantity;

// Registering Figures as a metatype lets it be a QTest data column, as handComputedRuns_data does
// with addColumn<Figures>.
Q_DECLARE_METATYPE(runstats::Figures)

namespace {
// A NaN reading or time makes a sample left out in the rows below, and NaN is also the default of
// steps() that selects a ramp.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Only the fields a hand-worked row states are set here; the left-out and time-break counts come
// from their own data columns, and the first and last times are checked in firstAndLastTime.
Figures expected(std::int64_t samples, double duration, Quantity v, Quantity i, Quantity p, double ah, double wh)
{
    Figures f;
    f.samples = samples;
    f.duration = duration;
    f.voltage = v, f.current = i, f.power = p;
    f.chargeAh = ah, f.energyWh = wh;
    return f;
}

// Close to 1e-9 of its size (an hour of 0.1 s steps sums 36,000 rounded
// differences), NaN only for NaN.
bool near(double actual, double wanted)
{
    // Two NaNs count as equal, but a NaN on one side only always fails.
    if (std::isnan(wanted) || std::isnan(actual))
        return std::isnan(wanted) && std::isnan(actual);
    // The tolerance is relative with a floor of 1: wanted 24 allows 2.4e-8, while wanted 0.0005
    // still allows 1e-9 rather than 5e-13.
    return std::abs(actual - wanted) <= 1e-9 * std::max(1.0, std::abs(wanted));
}
// Both values are printed with 17 significant digits, so a miss in the last bits still shows as
// two different numbers.
#define COMPARE_NEAR(actual, wanted)                                                                            \
    QVERIFY2(near((actual), (wanted)), qPrintable(QStringLiteral(#actual ": %1, wanted %2")                      \
                                                      .arg((actual), 0, 'g', 17)                              \
                                                      .arg((wanted), 0, 'g', 17)))
// The do/while(0) makes the three checks one statement. Quantity's fields are compared as min,
// mean and max, which is the order flat() and the row literals below fill.
#define COMPARE_QUANTITY(actual, wanted)                                                                        \
    do {                                                                                                        \
        COMPARE_NEAR(actual.min, wanted.min);                                                                   \
        COMPARE_NEAR(actual.mean, wanted.mean);                                                                 \
        COMPARE_NEAR(actual.max, wanted.max);                                                                   \
    } while (0)

// Gives count values, either the ramp k * step or the constant value. steps(36001, 0.1) gives
// times 0 to 3600 s, and steps(36001, 0, 12) gives 12 throughout. A constant NaN cannot be
// requested, because NaN selects the ramp.
QVector<double> steps(int count, double step, double value = NaN)
{
    QVector<double> out(count);
    for (int k = 0; k < count; ++k)
        out[k] = std::isnan(value) ? k * step : value;
    return out;
}

// The count is taken from t alone, so v and c must be at least as long as t.
Figures ofArrays(const QVector<double> &t, const QVector<double> &v, const QVector<double> &c)
{
    return runstats::figuresOf(t.constData(), v.constData(), c.constData(), t.size());
}
} // namespace

class TstRunStatistics : public QObject
{
    Q_OBJECT
private slots:
void handComputedRuns_data()
{
    QTest::addColumn<QVector<double>>("times");
    QTest::addColumn<QVector<double>>("voltages");
    QTest::addColumn<QVector<double>>("currents");
    QTest::addColumn<Figures>("wanted");
    QTest::addColumn<qint64>("leftOut");
    QTest::addColumn<qint64>("timeBreaks");

    // A quantity with the same minimum, mean and maximum, as for a reading that never changes.
    const auto flat = [](double x) { return Quantity{x, x, x}; };
    // 36001 samples span 3600 s; 2 A over one hour is 2 Ah, and 12 V times 2 A is 24 W, so 24 Wh.
    QTest::newRow("2 A for an hour, 0.1 s steps")
        << steps(36001, 0.1) << steps(36001, 0, 12) << steps(36001, 0, 2)
        << expected(36001, 3600, flat(12), flat(2), flat(24), 2.0, 24.0) << qint64(0) << qint64(0);
    // Up to 4 A in 10 s and down again at 5 V: 40 As, 200 Ws, means half the peaks.
    QTest::newRow("triangle sampled every second")
        << steps(21, 1) << steps(21, 0, 5)
        << QVector<double>{0, .4, .8, 1.2, 1.6, 2, 2.4, 2.8, 3.2, 3.6, 4, 3.6, 3.2, 2.8, 2.4, 2, 1.6, 1.2, .8, .4, 0}
        << expected(21, 20, flat(5), {0, 2, 4}, {0, 10, 20}, 40 / 3600.0, 200 / 3600.0) << qint64(0) << qint64(0);
    // Steps of 1 s and 3 s: each trapezoid weighs by its own step. The plain
    // means would be 13.33 V, 2.33 A and 33.3 W; mean V x mean A is not the
    // mean power.
    QTest::newRow("uneven spacing")
        << QVector<double>{0, 1, 4} << QVector<double>{10, 10, 20} << QVector<double>{1, 3, 3}
        << expected(3, 4, {10, 13.75, 20}, {1, 2.75, 3}, {10, 38.75, 60}, 11 / 3600.0, 155 / 3600.0)
        << qint64(0) << qint64(0);
    // NaN and infinite readings, a NaN time and a power beyond the largest
    // double are left out; 0 s, 2 s and 5 s remain and are joined.
    QTest::newRow("non-finite samples")
        << QVector<double>{0, 1, 2, 3, 4, 5, NaN, 6} << QVector<double>{10, NaN, 10, 10, Inf, 10, 10, 1e200}
        << QVector<double>{1, 1, 1, -Inf, 1, 1, 1, 1e200}
        << expected(3, 5, flat(10), flat(1), flat(10), 5 / 3600.0, 50 / 3600.0) << qint64(5) << qint64(0);
    // Two pieces, 0..10 s at 1 A and 5..15 s at 3 A: 10 s + 10 s, nothing
    // taken for the step back from 10 s to 5 s.
    QTest::newRow("time running backwards")
        << QVector<double>{0, 10, 5, 15} << QVector<double>{10, 10, 10, 10} << QVector<double>{1, 1, 3, 3}
        << expected(4, 20, flat(10), {1, 2, 3}, {10, 20, 30}, 40 / 3600.0, 400 / 3600.0) << qint64(0) << qint64(1);
    // The step from 0 s to 0 s has no width, so the 1 V sample counts only toward the minimum. The
    // mean voltage is then 3, and the charge is 1 A times 2 s, 2 As.
    QTest::newRow("two samples at the same time")
        << QVector<double>{0, 0, 2} << QVector<double>{1, 3, 3} << QVector<double>{1, 1, 1}
        << expected(3, 2, {1, 3, 3}, flat(1), {1, 3, 3}, 2 / 3600.0, 6 / 3600.0) << qint64(0) << qint64(0);
    // With no interval the duration is 0 and each mean is the reading itself. Power is 12 V times
    // 0.5 A, 6 W, and charge and energy are 0.
    QTest::newRow("one sample: plain values")
        << QVector<double>{7} << QVector<double>{12} << QVector<double>{0.5}
        << expected(1, 0, flat(12), flat(0.5), flat(6), 0, 0) << qint64(0) << qint64(0);
    // -1 A for 1800 s is -0.5 Ah, and 3.7 V times -1 A is -3.7 W, so over half an hour -1.85 Wh.
    QTest::newRow("discharge counts negative")
        << QVector<double>{0, 1800} << QVector<double>{3.7, 3.7} << QVector<double>{-1, -1}
        << expected(2, 1800, flat(3.7), flat(-1), flat(-3.7), -0.5, -1.85) << qint64(0) << qint64(0);
    // An empty run has zero counts and default-constructed quantities.
    QTest::newRow("no sample") << QVector<double>{} << QVector<double>{} << QVector<double>{}
                               << expected(0, 0, {}, {}, {}, 0, 0) << qint64(0) << qint64(0);
    // The only sample has a NaN voltage, so it counts as left out and not as a sample.
    QTest::newRow("every sample left out") << QVector<double>{0} << QVector<double>{NaN} << QVector<double>{1}
                                           << expected(0, 0, {}, {}, {}, 0, 0) << qint64(1) << qint64(0);
}

// Counts are compared exactly, and the doubles within near(), because the hand figures are rounded
// decimals.
void handComputedRuns()
{
    QFETCH(QVector<double>, times); QFETCH(QVector<double>, voltages); QFETCH(QVector<double>, currents);
    QFETCH(Figures, wanted); QFETCH(qint64, leftOut); QFETCH(qint64, timeBreaks);
    // Sample by sample, as the page takes them.
    runstats::Accumulator acc;
    for (int k = 0; k < times.size(); ++k)
        acc.add(times[k], voltages[k], currents[k]);
    const Figures f = acc.figures();
    QCOMPARE(f.samples, wanted.samples);
    QCOMPARE(f.leftOut, leftOut);
    QCOMPARE(f.timeBreaks, timeBreaks);
    COMPARE_NEAR(f.duration, wanted.duration);
    COMPARE_QUANTITY(f.voltage, wanted.voltage);
    COMPARE_QUANTITY(f.current, wanted.current);
    COMPARE_QUANTITY(f.power, wanted.power);
    COMPARE_NEAR(f.chargeAh, wanted.chargeAh);
    COMPARE_NEAR(f.energyWh, wanted.energyWh);
}

// The NaN time at index 0 and the NaN voltage at index 4 are both left out. The first time taken
// is then 3, and the last is 4 from index 3, though 9 is larger.
void firstAndLastTime()
{
    const Figures f = ofArrays({NaN, 3, 9, 4, 8}, {1, 1, 1, 1, NaN}, {1, 1, 1, 1, 1});
    QCOMPARE(f.firstTime, 3.0);
    QCOMPARE(f.lastTime, 4.0);   // the last sample taken, not the latest time
    // A run with no samples has no first time, which is NaN rather than 0.
    QVERIFY(std::isnan(ofArrays({}, {}, {}).firstTime));
}

// first and last bound a half-open index range. From 1 to 2 gives [1, 4), the indices of times 1,
// 2 and 2, and an empty span gives first equal to last at the point where the times would go.
void spanIndices_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    // Times 0, 1, 2, 2, 3, 5: both ends of a span belong to it.
    QTest::newRow("ends included") << 1.0 << 2.0 << qint64(1) << qint64(4);
    // From 2 to 2 still takes both samples at time 2, indices 2 and 3.
    QTest::newRow("a single time twice") << 2.0 << 2.0 << qint64(2) << qint64(4);
    QTest::newRow("between points") << 0.5 << 2.5 << qint64(1) << qint64(4);
    QTest::newRow("in either order") << 3.0 << 1.0 << qint64(1) << qint64(5);
    QTest::newRow("all") << -1.0 << 99.0 << qint64(0) << qint64(6);
    QTest::newRow("before all") << -5.0 << -1.0 << qint64(0) << qint64(0);
    QTest::newRow("after all") << 6.0 << 9.0 << qint64(6) << qint64(6);
    // Between 3 and 5 no time falls in 3.5 to 4.5, so the empty range sits at index 5.
    QTest::newRow("in a gap") << 3.5 << 4.5 << qint64(5) << qint64(5);
}

void spanIndices()
{
    QFETCH(double, from); QFETCH(double, to); QFETCH(qint64, first); QFETCH(qint64, last);
    const QVector<double> times{0, 1, 2, 2, 3, 5};
    // spanIndices reads the times through an accessor by index, not from an array, and it is given
    // the count separately.
    const runstats::IndexRange r = runstats::spanIndices(times.size(), [&](std::int64_t i) { return times[i]; }, from, to);
    QCOMPARE(qint64(r.first), first);
    QCOMPARE(qint64(r.last), last);
}

void spanIsTheRunOverTheSamePoints_data()
{
    QTest::addColumn<int>("nanEvery");   // 0: none
    QTest::addColumn<bool>("stepBack");
    QTest::newRow("plain run") << 0 << false;
    QTest::newRow("NaN readings") << 997 << false;
    QTest::newRow("a step back") << 0 << true;
}

void spanIsTheRunOverTheSamePoints()
{
    // Uneven steps and noise; the span's figures are bit for bit those of
    // the same points taken one by one.
    QFETCH(int, nanEvery); QFETCH(bool, stepBack);
    // A fixed seed makes every row draw the same times and noise.
    std::mt19937_64 rng(2400);
    std::uniform_real_distribution<double> step(0.05, 0.2), noise(-0.5, 0.5);
    const int n = 100000;
    QVector<double> t(n), v(n), c(n);
    for (int k = 0; k < n; ++k) {
        // The times rise strictly, by 0.05 to 0.2 s each step.
        t[k] = k ? t[k - 1] + step(rng) : 0;
        // With nanEvery 997, the voltages at 5, 1002, 1999 and so on are NaN, so those samples are
        // left out on both paths.
        v[k] = nanEvery && k % nanEvery == 5 ? NaN : 12 + noise(rng);
        c[k] = 2 + noise(rng);
    }
    // This moves one sample a second before its predecessor, which gives exactly one time break in
    // the middle of the run.
    if (stepBack)
        t[n / 2] = t[n / 2 - 1] - 1;
    runstats::Accumulator acc;
    for (int k = 0; k < n; ++k)
        acc.add(t[k], v[k], c[k]);
    const Figures whole = acc.figures();
    // The span covers every index, and its callback hands out the same arrays one sample at a
    // time.
    const Figures span = runstats::figuresOf(runstats::IndexRange{0, n},
        [&](std::int64_t i, double &ti, double &vi, double &ci) { ti = t[i], vi = v[i], ci = c[i]; });
    // QCOMPARE rather than near(): both paths must sum in the same order to get the same bits.
    QCOMPARE(span.samples, whole.samples);
    QCOMPARE(span.leftOut, whole.leftOut);
    QCOMPARE(span.timeBreaks, whole.timeBreaks);
    QCOMPARE(span.firstTime, whole.firstTime);
    QCOMPARE(span.lastTime, whole.lastTime);
    QCOMPARE(span.duration, whole.duration);
    // Pointers to members run the same three checks over voltage, current and power.
    for (auto q : {&Figures::voltage, &Figures::current, &Figures::power}) {
        QCOMPARE((span.*q).min, (whole.*q).min);
        QCOMPARE((span.*q).mean, (whole.*q).mean);
        QCOMPARE((span.*q).max, (whole.*q).max);
    }
    QCOMPARE(span.chargeAh, whole.chargeAh);
    QCOMPARE(span.energyWh, whole.energyWh);
}

// The strings are built when the data rows are made; the test function only compares them.
void figuresAsWritten_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("wanted");
    QTest::newRow("four decimals") << AnalysisTexts::number(2.0) << "2.0000";
    // -0.00004 rounds to zero at four decimals and must lose its minus sign.
    QTest::newRow("no negative zero") << AnalysisTexts::number(-0.00004) << "0.0000";
    QTest::newRow("negative") << AnalysisTexts::number(-1.85) << "-1.8500";
    QTest::newRow("no value") << AnalysisTexts::number(NaN) << QString(QChar(0x2014));
    QTest::newRow("beyond a billion") << AnalysisTexts::number(-1.5e12) << "-1.5e+12";
    QTest::newRow("an hour") << AnalysisTexts::duration(3600) << "1:00:00.0";
    // 59.96 s rounds to 60.0 s, which has to carry into a whole minute instead of printing
    // 0:00:60.0.
    QTest::newRow("tenths carry into the minute") << AnalysisTexts::duration(59.96) << "0:01:00.0";
    // Hours do not wrap at a day: 100000.04 s is 27 h 46 min 40.04 s.
    QTest::newRow("past a day") << AnalysisTexts::duration(100000.04) << "27:46:40.0";
    QTest::newRow("absurd duration") << AnalysisTexts::duration(1e300) << "1e+300 s";
}

void figuresAsWritten()
{
    QFETCH(QString, written); QFETCH(QString, wanted);
    QCOMPARE(written, wanted);
}
};

// No widgets are needed, so a core application is enough.
QTEST_GUILESS_MAIN(TstRunStatistics)
#include "tst_runstatistics.moc"
