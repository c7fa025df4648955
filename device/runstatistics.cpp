/*
 * Turns an Accumulator's running sums into Figures, and computes the figures of three plain arrays
 * through the generic index-range figuresOf.
 */
#include "runstatistics.h"

namespace runstats {

namespace {
Quantity quantity(double min, double max, double area, double sum, std::int64_t count, double duration)
{
    Quantity q;
    if (count == 0)
        return q;
    q.min = min;
    q.max = max;
    // The areas hold twice the trapezoids. Voltages 2 then 4 over 1 s give area 6, so the mean is
    // 6 / (2 * 1) = 3. Without elapsed time the plain mean is used.
    q.mean = duration > 0 ? area / (2 * duration) : sum / double(count);
    return q;
}
} // namespace

Figures Accumulator::figures() const
{
    Figures f;
    f.samples = count;
    f.leftOut = leftOut;
    f.timeBreaks = timeBreaks;
    if (count > 0) {
        f.firstTime = firstTime;
        // Left NaN when no sample was kept.
        f.lastTime = prevTime;
    }
    f.duration = duration;
    f.voltage = quantity(minV, maxV, areaV, sumV, count, duration);
    f.current = quantity(minI, maxI, areaI, sumI, count, duration);
    f.power = quantity(minP, maxP, areaP, sumP, count, duration);
    // Halves the doubled amp-seconds, then converts them to hours: 3600 A·s is 1 Ah.
    f.chargeAh = areaI / 2 / 3600;
    f.energyWh = areaP / 2 / 3600;
    return f;
}

Figures figuresOf(const double *times, const double *voltages, const double *currents, std::int64_t n)
{
    // The lambda captures the array pointers by value and reads point i from each array.
    return figuresOf(IndexRange{0, n}, [=](std::int64_t i, double &t, double &v, double &c) {
        t = times[i], v = voltages[i], c = currents[i];
    });
}

} // namespace runstats
