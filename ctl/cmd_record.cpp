// record: every sample of one or many supplies to history files.
#include "command.h"
#include "commands.h"

#include "interrupt.h"
#include "recordoptions.h"
#include "supplysession.h"

#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

const CommandHelp help = {
    "record", "IP... [--interval MS] [--duration S | --until-off] [--dir DIR] [--samples]",
    "Record the samples of one or many supplies to history files.",
    "Connects to each supply over Modbus TCP and samples it at the interval with the\n"
    "window's own sampling, whatever its output state. Each supply gets one history file\n"
    "in exactly the window's CSV format and name, <IP>_<yyyyMMddhhmmss>.csv (with _1, _2 ...\n"
    "when the name is taken), so the window's import reads it; all files share one\n"
    "start time and one clock, which starts at the first sample of any supply. A supply's\n"
    "recording ends at --duration, with --until-off when its output, once seen on, is\n"
    "off again (a supply whose output is off waits for it to be switched on), at Ctrl-C\n"
    "(files closed whole), or when the supply is lost: no status reply for more than\n"
    "20 s, as the window decides; its file keeps every sample received and the others\n"
    "go on. Without --duration or --until-off it records until Ctrl-C. At the end one\n"
    "summary line per supply: samples, duration, charge (Ah), energy (Wh), ranges, file.\n"
    "Exit status: 0 done, 4 a supply was lost, 3 a supply could not be reached (the\n"
    "others are recorded), 1 a file could not be written whole, 130 Ctrl-C, 2 usage.",
    "  klv2400ctl record 192.168.1.10 --duration 60\n"
    "  klv2400ctl record 192.168.1.10 192.168.1.11 --interval 1000 --until-off --dir runs\n"
    "  klv2400ctl --json record 192.168.1.10 --samples | my-plotter\n",
};

} // namespace

int runRecord(const Context &ctx)
{
    // Starts from the options shared with other recording commands, then adds the two ways this
    // command ends.
    QList<QCommandLineOption> options = recordingOptions();
    options << QCommandLineOption(QStringLiteral("duration"), QStringLiteral("Seconds to record."),
                                  QStringLiteral("S"))
            << QCommandLineOption(QStringLiteral("until-off"),
                                  QStringLiteral("End each supply when its output goes off."));
    CommandArgs args(help, options);
    // At least one positional and no upper limit (-1).
    if (const int status = args.parse(ctx, 1, -1); status >= 0)
        return status;
    QStringList ips;
    // supplyIps checks every IP and fills the list, or returns a usage status.
    if (const int status = args.supplyIps(ctx, ips); status >= 0)
        return status;
    RecordOptions o;
    if (const int status = parseRecordingOptions(ctx, args, true, o); status >= 0)
        return status;
    double seconds = 0;
    // The two endings are exclusive; without either, recording runs until Ctrl-C or until a supply
    // is lost.
    if (args.isSet(QStringLiteral("duration")) && args.isSet(QStringLiteral("until-off")))
        return args.usage(ctx, QStringLiteral("give --duration or --until-off, not both"));
    if (args.isSet(QStringLiteral("duration")) && !parseSeconds(args.value(QStringLiteral("duration")), seconds))
        return args.usage(ctx, QStringLiteral("--duration needs seconds above 0"));
    o.endWhenOff = args.isSet(QStringLiteral("until-off"));

    int status = Done;
    std::vector<std::unique_ptr<SupplySession>> supplies;
    // Every supply is tried. Unreachable ones are dropped, and their status is merged into the
    // result while the others are still recorded.
    for (const QString &ip : ips) {
        auto supply = std::make_unique<SupplySession>(ip, ctx.console);
        const int opened = supply->open();
        status = worseStatus(status, opened);
        if (opened == Done)
            supplies.push_back(std::move(supply));
    }
    // One clock and one start time for all recorders, so every file shares them as the help
    // promises.
    RunClock clock;
    std::vector<std::unique_ptr<SupplyRecorder>> recorders;
    QEventLoop loop;
    int running = 0;
    const QDateTime start = QDateTime::currentDateTime();
    for (const auto &supply : supplies) {
        auto recorder = std::make_unique<SupplyRecorder>(*supply, o, clock);
        // The loop quits once the count of running recorders falls to zero.
        QObject::connect(recorder.get(), &SupplyRecorder::finished, &loop, [&] {
            if (--running == 0)
                loop.quit();
        });
        ++running;
        // A recorder that cannot start is counted as Failed, finished at once and not kept, so it
        // prints no summary.
        if (!recorder->start(start)) {
            status = worseStatus(status, Failed);
            recorder->finish(SupplyRecorder::End::Interrupted);
            continue;
        }
        recorders.push_back(std::move(recorder));
    }
    // Ends every kept recorder with the same reason, used by the timer, by Ctrl-C and after the
    // loop.
    const auto finishAll = [&](SupplyRecorder::End why) {
        for (const auto &r : recorders)
            r->finish(why);
    };
    QTimer duration;
    duration.setSingleShot(true);
    QObject::connect(&duration, &QTimer::timeout, &loop, [&] { finishAll(SupplyRecorder::End::Duration); });
    QObject::connect(&ctx.interrupt, &Interrupt::interrupted, &loop,
                     [&] { finishAll(SupplyRecorder::End::Interrupted); });
    // The timer is started only for --duration; seconds are converted to milliseconds.
    if (seconds > 0)
        duration.start(int(seconds * 1000));
    // The loop is skipped when nothing runs or when Ctrl-C came before this point.
    if (running > 0 && !ctx.interrupt.requested())
        loop.exec();
    finishAll(SupplyRecorder::End::Interrupted);   // Ctrl-C before the loop ran

    // Each kept recorder prints its summary. A lost supply or a file not saved whole worsens the
    // status.
    for (const auto &r : recorders) {
        r->printSummary();
        if (r->end() == SupplyRecorder::End::Lost)
            status = worseStatus(status, Lost);
        if (!r->fileSaved())
            status = worseStatus(status, Failed);
    }
    // With no reachable supply, the connection status is returned as it stands.
    if (supplies.empty())
        return status;
    // Ctrl-C anywhere makes Interrupted the final candidate, merged with the worst status so far.
    return worseStatus(status, ctx.interrupt.requested() ? Interrupted : Done);
}
