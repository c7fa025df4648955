// klv2400ctl (figures 12 and 13), run as scripts run it: the real
// executable in a child process, the simulated supplies in a thread of
// this one. Figure 12: record of 16 supplies at 100 ms, with every sample
// printed; a tick that gave no sample (refused as busy, failed, or fired
// too late) shows as a gap of more than one and a half intervals between
// two samples of a supply, and counts as the ticks that fit in the gap. The tool's
// share of a core is its CPU time (the reaped child's) over the wall time.
// Figure 13: one status call for 16 supplies against one for a single
// supply, medians of several calls.

#include "benchkit.h"
#include "simthread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <sys/resource.h>

#include <map>
#include <vector>

namespace {

double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QString ctlPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/klv2400ctl");
}

QStringList addresses(int count)
{
    QStringList ips;
    for (int i = 0; i < count; ++i)
        ips << QStringLiteral("127.0.0.%1").arg(11 + i);
    return ips;
}

// Runs the tool to its end; its standard output, and the wall seconds.
QByteArray runTool(const QStringList &args, double &wallSeconds, int timeoutMs)
{
    QProcess tool;
    QElapsedTimer clock;
    clock.start();
    tool.start(ctlPath(), args);
    tool.waitForFinished(timeoutMs);
    wallSeconds = double(clock.nsecsElapsed()) / 1e9;
    return tool.readAllStandardOutput();
}

void recordMany(int seconds)
{
    const int count = 16;
    const double cpu0 = childCpuSeconds();
    double wall = 0;
    const QByteArray out = runTool(QStringList{"--json", "record"} + addresses(count)
                                       + QStringList{"--duration", QString::number(seconds), "--samples"},
                                   wall, (seconds + 60) * 1000);
    const double cpu = childCpuSeconds() - cpu0;
    std::map<QString, std::vector<double>> times;
    for (const QByteArray &line : out.split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.value("type").toString() == QLatin1String("sample"))
            times[o.value("ip").toString()].push_back(o.value("time_s").toDouble());
    }
    qint64 samples = 0, missed = 0;
    for (const auto &supply : times) {
        samples += qint64(supply.second.size());
        for (size_t i = 1; i < supply.second.size(); ++i) {
            const double gap = supply.second[i] - supply.second[i - 1];
            if (gap > 0.15)
                missed += qRound64(gap / 0.1) - 1;
        }
    }
    const double share = cpu / wall;
    const bool all = int(times.size()) == count;
    bench::report(12, QStringLiteral("klv2400ctl record of 16 supplies at 100 ms (%1 s)").arg(seconds),
                  QStringLiteral("%1 ticks missed, %2 % of a core").arg(missed).arg(bench::fmt(share * 100, 1)),
                  QStringLiteral("0 missed, < 25 %"), all && missed == 0 && share < 0.25,
                  QStringLiteral("%1 samples from %2 supplies; %3 s CPU in %4 s, start-up and connects included")
                      .arg(samples)
                      .arg(times.size())
                      .arg(bench::fmt(cpu, 2), bench::fmt(wall, 1)));
}

double medianStatus(int count, int calls)
{
    std::vector<double> walls;
    for (int i = 0; i < calls; ++i) {
        double wall = 0;
        runTool(QStringList{"status"} + addresses(count), wall, 10000);
        walls.push_back(wall);
    }
    return bench::statsOf(walls).median;
}

void statusMany()
{
    medianStatus(1, 2);   // warm caches
    const double one = medianStatus(1, 15);
    const double many = medianStatus(16, 15);
    bench::report(13, QStringLiteral("klv2400ctl status of 16 supplies vs 1 (median of 15 calls)"),
                  QStringLiteral("%1x (%2 vs %3 ms)")
                      .arg(bench::fmt(many / one), bench::fmt(many * 1000, 1), bench::fmt(one * 1000, 1)),
                  QStringLiteral("<= 1.2x"), many / one <= 1.2,
                  QStringLiteral("each call a new process: start-up, identity and status round trips"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::ScratchDir scratch;
    const int seconds = argc > 1 ? qMax(2, QByteArray(argv[1]).toInt()) : 60;
    bench::SimThread sims(bench::loopbackSupplies(16, 502, 7000));
    if (!sims.startSuppliesOrNote("bench_ctl"))
        return 1;
    for (int i = 0; i < 16; ++i) {
        klvsim::SimSupply *supply = sims.supply(i);
        sims.call([supply] {
            supply->setFloatValue(82, 12);
            supply->setFloatValue(84, 2);
            supply->panelSetOutput(true);
        });
    }
    statusMany();
    recordMany(seconds);
    return 0;
}
