/*
 * Turns one supply's driver signals into a recording and its report. The constructor connects the
 * driver's status echo, sample and lost signals; start() opens the optional history file and
 * starts the echo and sampling; finish() stops them, closes the file, logs and emits finished, and
 * runs at most once. Each sample in between is timed on the shared RunClock, written as a row,
 * added to the statistics and optionally printed. Status echoes can end the run when the output
 * goes off or never comes on, and printSummary reports the statistics, the last sample and the
 * save outcome.
 */
#include "recorder.h"

#include "supplysession.h"

#include <QDir>

#include <cmath>

// The first call starts the timer and returns 0, so the earliest sample of any supply sharing the
// clock sets zero; later calls turn elapsed milliseconds into seconds, e.g. 1234 ms gives 1.234.
double RunClock::seconds()
{
    if (!timer.isValid())
        timer.start();
    // Whole milliseconds, as the window times its rows.
    return double(timer.elapsed()) / 1000.0;
}

// The names appear both in the log line and in the summary's "end" field; Running, and any value
// outside the enum, fall through to "running".
QString endName(SupplyRecorder::End end)
{
    switch (end) {
    case SupplyRecorder::End::Duration: return QStringLiteral("duration");
    case SupplyRecorder::End::OutputOff: return QStringLiteral("output_off");
    case SupplyRecorder::End::NeverOn: return QStringLiteral("never_on");
    case SupplyRecorder::End::Interrupted: return QStringLiteral("interrupted");
    case SupplyRecorder::End::Lost: return QStringLiteral("lost");
    case SupplyRecorder::End::Running: break;
    }
    return QStringLiteral("running");
}

SupplyRecorder::SupplyRecorder(SupplySession &supply, const RecordOptions &options, RunClock &clock)
    : supply(supply), options(options), clock(clock)
{
    DevDriver_KLV2400 &driver = supply.driver();
    connect(&driver, &DevDriver_KLV2400::sigPassEchoValue, this, &SupplyRecorder::onEcho);
    connect(&driver, &DevDriver_KLV2400::sigPassSamplingValue, this, &SupplyRecorder::onSample);
    // Loss ends the recording as Lost; if it has already ended, finish ignores the signal.
    connect(&driver, &DevDriver_KLV2400::sigDeviceLostConnect, this, [this] { finish(End::Lost); });
}

bool SupplyRecorder::start(const QDateTime &start)
{
    if (!options.folder.isEmpty()) {
        // On failure the session reports it (Failed) and the writer is closed before returning
        // false, so neither echo nor sampling is started.
        if (!writer.open(options.folder, supply.ip, start)) {
            supply.fail(QStringLiteral("cannot create a history file in \"%1\"").arg(options.folder));
            writer.close();
            return false;
        }
        filePath = writer.fileName();
        supply.console.log(supply.ip, QStringLiteral("recording to %1").arg(filePath));
    }
    DevDriver_KLV2400 &driver = supply.driver();
    // The interval is set before sampling starts, so the first period already uses it.
    driver.setSamplingInterval(options.intervalMs);
    driver.startEcho();
    // finish may have run while the echo started; ended is set only there, so sampling is not
    // restarted after finish stopped it.
    if (ended == End::Running)
        driver.startSampling();
    return true;
}

void SupplyRecorder::finish(End why)
{
    // Later calls return here, so a second end (say a loss after output off) neither stops the
    // timers, closes the file nor emits finished again.
    if (ended != End::Running)
        return;
    ended = why;
    DevDriver_KLV2400 &driver = supply.driver();
    driver.stopSampling();
    driver.stopEcho();
    if (why == End::Lost)
        driver.disconnectDevice(true);
    if (!options.folder.isEmpty()) {
        // saved starts true and changes only here, so without a folder fileSaved() reports true.
        saved = writer.close() == HistoryWriter::CloseResult::Saved;
        if (!saved)
            supply.fail(QStringLiteral("the history file %1 could not be written whole").arg(filePath));
    }
    if (why == End::Lost)
        supply.console.error(supply.ip, QStringLiteral("lost: no status reply for more than 20 s; recording ended"),
                             Lost);
    supply.console.log(supply.ip, QStringLiteral("recording ended (%1), %2 samples%3")
                                      .arg(endName(why))
                                      .arg(stats.samples())
                                      .arg(filePath.isEmpty() ? QString() : QStringLiteral(", ") + filePath));
    // Emitted last, after the file is closed and the end is logged.
    emit finished();
}

void SupplyRecorder::onEcho(const ST_EchoValue &echo)
{
    ++echoes;
    const bool on = stateOutputOn(echo.state);
    outputSeenOn = outputSeenOn || on;
    // Nothing happens while the output is on or endWhenOff is unset. Off after it was once seen on
    // ends as OutputOff; never seen on with requireOn ends as NeverOn at the second echo or later,
    // so off, off ends the run at the second read while the first off is given one more read.
    if (!options.endWhenOff || on)
        return;
    if (outputSeenOn)
        finish(End::OutputOff);
    else if (options.requireOn && echoes >= 2)
        finish(End::NeverOn);
}

void SupplyRecorder::onSample(const ST_SamplingValue &sample)
{
    // Samples arriving after finish are dropped, so rows and statistics stop at the end.
    if (ended != End::Running)
        return;
    // The time is taken when the sample arrives, on the clock shared by all supplies of the
    // command.
    const double t = clock.seconds();
    writer.writeRow(t, sample.voltage, sample.current);
    stats.add(t, sample.voltage, sample.current);
    lastVoltage = sample.voltage;
    lastCurrent = sample.current;
    if (options.printSamples)
        supply.console.result(JsonLine()
                                  .add("type", "sample")
                                  .add("ip", supply.ip)
                                  .add("time_s", t)
                                  .add("voltage_v", sample.voltage)
                                  .add("current_a", sample.current)
                                  .add("power_w", sample.power),
                              QStringLiteral("%1  %2 s  %3 V  %4 A  %5 W")
                                  .arg(supply.ip, QString::number(t, 'f', 3), QString::number(sample.voltage, 'f', 4),
                                       QString::number(sample.current, 'f', 4), QString::number(sample.power, 'f', 4)));
}

void SupplyRecorder::printSummary(const QString &function) const
{
    const runstats::Figures f = stats.figures();
    JsonLine json;
    json.add("type", "summary").add("ip", supply.ip);
    if (!function.isEmpty())
        json.add("function", function);
    json.add("end", endName(ended)).add("samples", qint64(f.samples)).add("duration_s", f.duration);
    json.add("charge_ah", f.chargeAh).add("energy_wh", f.energyWh);
    // The extremes are samples: the supply's floats, in their own digits.
    json.add("voltage_min_v", float(f.voltage.min)).add("voltage_max_v", float(f.voltage.max));
    json.add("current_min_a", float(f.current.min)).add("current_max_a", float(f.current.max));
    // With no samples the last values would be the initial zeros, so null is written instead.
    if (f.samples > 0)
        json.add("last_voltage_v", lastVoltage).add("last_current_a", lastCurrent);
    else
        json.addNull("last_voltage_v").addNull("last_current_a");
    filePath.isEmpty() ? json.addNull("file") : json.add("file", filePath);
    json.add("saved", saved);
    // Non-finite figures print as "-" rather than as inf or nan.
    const auto fixed = [](double v, int decimals) { return std::isfinite(v) ? QString::number(v, 'f', decimals)
                                                                            : QStringLiteral("-"); };
    // QString::arg takes at most nine strings at once, so the tenth placeholder is filled by a
    // separate arg call.
    QString human = QStringLiteral("%1  %2%3 samples in %4 s, %5 Ah, %6 Wh, %7 to %8 V, %9 to %10 A")
                        .arg(supply.ip, function.isEmpty() ? QString() : function + QStringLiteral("  "),
                             QString::number(f.samples), fixed(f.duration, 1), fixed(f.chargeAh, 4),
                             fixed(f.energyWh, 4), fixed(f.voltage.min, 3), fixed(f.voltage.max, 3),
                             fixed(f.current.min, 3))
                        .arg(fixed(f.current.max, 3));
    human += QStringLiteral(", ended: %1").arg(endName(ended));
    if (!filePath.isEmpty())
        human += QStringLiteral(", %1 %2").arg(filePath, QLatin1String(saved ? "saved" : "NOT saved whole"));
    supply.console.result(json, human);
}
