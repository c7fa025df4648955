#pragma once

// Figures of a recorded run or of a span of it: duration, minimum,
// time-weighted mean and maximum of voltage, current and power, and the
// charge (Ah) and energy (Wh) by trapezoids over the samples' own times.
// Pure arithmetic over numbers, no Qt: the page feeds it sample by sample,
// the report and the compare window whole curves.
//
// Rules, so that a hand-edited file cannot poison a figure:
// - a sample whose time, voltage, current or power (V x A) is not finite
//   is left out and counted; the samples either side of it are joined;
// - a step where the time goes backwards is not integrated across (it is
//   counted): the run goes on from the later sample as a new stretch;
// - a step of zero length adds nothing.
// The duration is the time integrated over, the sum of the forward steps:
// for an ordinary run, the last sample's time minus the first's.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace runstats {

// Smallest, time-weighted mean and largest value; NaN when there is no
// sample. Without elapsed time (one sample, or all at the same time) the
// mean is the plain mean of the samples.
struct Quantity {
    double min = std::numeric_limits<double>::quiet_NaN();
    double mean = std::numeric_limits<double>::quiet_NaN();
    double max = std::numeric_limits<double>::quiet_NaN();
};

struct Figures {
    std::int64_t samples = 0;      // samples in the figures
    std::int64_t leftOut = 0;      // samples with a non-finite number
    std::int64_t timeBreaks = 0;   // steps where the time went backwards
    double firstTime = std::numeric_limits<double>::quiet_NaN();
    double lastTime = std::numeric_limits<double>::quiet_NaN();
    double duration = 0;           // seconds integrated over
    Quantity voltage, current, power;
    double chargeAh = 0;
    double energyWh = 0;
};

// Takes samples one at a time in constant time each.
class Accumulator
{
public:
    void add(double time, double voltage, double current)
    {
        const double power = voltage * current;
        // A non-finite voltage or current makes the product non-finite too.
        if (!std::isfinite(time) || !std::isfinite(power)) {
            ++leftOut;
            return;
        }
        ++count;
        const double dt = time - prevTime;   // NaN before the first sample: no step
        if (dt > 0) {
            duration += dt;
            // Twice the trapezoid areas; halved once in figures().
            areaV += (prevV + voltage) * dt;
            areaI += (prevI + current) * dt;
            areaP += (prevP + power) * dt;
        } else if (dt < 0) {
            ++timeBreaks;
        }
        prevTime = time, prevV = voltage, prevI = current, prevP = power;
        if (count == 1)
            firstTime = time;
        sumV += voltage, sumI += current, sumP += power;
        minV = std::min(minV, voltage), maxV = std::max(maxV, voltage);
        minI = std::min(minI, current), maxI = std::max(maxI, current);
        minP = std::min(minP, power), maxP = std::max(maxP, power);
    }

    Figures figures() const;
    std::int64_t samples() const { return count; }

private:
    static constexpr double Inf = std::numeric_limits<double>::infinity();
    std::int64_t count = 0;
    std::int64_t leftOut = 0;
    std::int64_t timeBreaks = 0;
    double firstTime = 0;
    double prevTime = std::numeric_limits<double>::quiet_NaN();
    double prevV = 0, prevI = 0, prevP = 0;
    double duration = 0;
    double areaV = 0, areaI = 0, areaP = 0;
    double sumV = 0, sumI = 0, sumP = 0;
    double minV = Inf, minI = Inf, minP = Inf;
    double maxV = -Inf, maxI = -Inf, maxP = -Inf;
};

// The figures of n samples held in three arrays, in their order.
Figures figuresOf(const double *times, const double *voltages, const double *currents, std::int64_t n);

// A span [from, to] (ends included, in either order) of points sorted by
// time: the indices [first, last) of the points inside it, found by
// bisection. timeAt(i) gives the time of point i.
struct IndexRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
};
template <class TimeAt>
IndexRange spanIndices(std::int64_t n, TimeAt timeAt, double from, double to)
{
    if (to < from)
        std::swap(from, to);
    const auto firstNotBelow = [&](double bound, bool orEqual) {
        std::int64_t lo = 0, hi = n;
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            const double t = timeAt(mid);
            if (t < bound || (orEqual && t == bound))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    IndexRange r;
    r.first = firstNotBelow(from, false);
    r.last = std::max(r.first, firstNotBelow(to, true));
    return r;
}

// The figures of the points [range.first, range.last); at(i, time, voltage,
// current) fills in point i. A span's figures are a run's figures over the
// points inside it: the same numbers, bit for bit, as an Accumulator fed
// the same points.
template <class PointAt>
Figures figuresOf(IndexRange range, PointAt at)
{
    // The usual span (finite numbers, time never going back, some time
    // elapsed) in one lean pass; anything else is caught by its sums
    // turning non-finite or a step below zero, and taken again sample by
    // sample.
    if (range.last - range.first >= 2) {
        double t, v, c;
        at(range.first, t, v, c);
        double prevT = t, prevV = v, prevI = c, prevP = v * c;
        double duration = 0, areaV = 0, areaI = 0, areaP = 0, leastStep = 0;
        double minV = v, maxV = v, minI = c, maxI = c, minP = prevP, maxP = prevP;
        for (std::int64_t i = range.first + 1; i < range.last; ++i) {
            at(i, t, v, c);
            const double p = v * c, dt = t - prevT;
            leastStep = std::min(leastStep, dt);
            duration += dt;
            areaV += (prevV + v) * dt;
            areaI += (prevI + c) * dt;
            areaP += (prevP + p) * dt;
            minV = std::min(minV, v), maxV = std::max(maxV, v);
            minI = std::min(minI, c), maxI = std::max(maxI, c);
            minP = std::min(minP, p), maxP = std::max(maxP, p);
            prevT = t, prevV = v, prevI = c, prevP = p;
        }
        if (leastStep >= 0 && duration > 0 && std::isfinite(duration) && std::isfinite(areaV)
            && std::isfinite(areaI) && std::isfinite(areaP)) {
            Figures f;
            f.samples = range.last - range.first;
            at(range.first, f.firstTime, v, c);
            f.lastTime = prevT;
            f.duration = duration;
            f.voltage = {minV, areaV / (2 * duration), maxV};
            f.current = {minI, areaI / (2 * duration), maxI};
            f.power = {minP, areaP / (2 * duration), maxP};
            f.chargeAh = areaI / 2 / 3600;
            f.energyWh = areaP / 2 / 3600;
            return f;
        }
    }
    Accumulator acc;
    for (std::int64_t i = range.first; i < range.last; ++i) {
        double t, v, c;
        at(i, t, v, c);
        acc.add(t, v, c);
    }
    return acc.figures();
}

} // namespace runstats
