// run: one test run from start to end, as an operator runs it at the page.
#include "command.h"
#include "commands.h"

#include "functionsettings.h"
#include "interrupt.h"
#include "recordoptions.h"
#include "supplysession.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// Read by CommandArgs::helpText through a reference, so it has to outlive the CommandArgs built
// from it, as this namespace-scope constant does.
const CommandHelp help = {
    "run", "IP --func vi|seq|char [SETTINGS] [--record] [--duration S] [--leave-on]",
    "Run a test function: set it, switch the output on, sample until the run ends.",
    "Checks the settings against the supply's limits (nothing is sent when one is out of\n"
    "range), makes the function the supply's test function, writes the settings given\n"
    "(those not given stay as the supply holds them), switches the output on and samples\n"
    "it at the interval; with --record every sample goes to a history file as record\n"
    "writes it. The run ends when the supply switches its output off (SEQ and CHAR end\n"
    "by themselves; an output still off a second after switching on ends it as\n"
    "never_on), when --duration passes, at Ctrl-C, or when the supply is lost. Then the\n"
    "output is switched off, unless --leave-on; Ctrl-C switches it off too before the\n"
    "tool exits. The last line is the summary: how it ended (output_off, duration,\n"
    "never_on, interrupted, lost), samples, charge, energy, ranges, last values, file.\n"
    "Exit status: 0 done, 1 the supply refused a step or the output never came on or\n"
    "could not be switched off, 2 usage or a value out of range, 3 no connection, 4 lost\n"
    "during the run, 130 Ctrl-C (output switched off).",
    "  klv2400ctl run 192.168.1.10 --func vi --voltage 12 --current 1 --duration 600 --record\n"
    "  klv2400ctl run 192.168.1.10 --func seq --list 2 --record\n"
    "  klv2400ctl --json run 192.168.1.10 --func char --voltage 14.4 --current 2 \\\n"
    "      --stop-voltage 14.2 --stop-current 0.1 --stop-charge 0 --stop-time 7200 --record\n",
};

// Filled by runRun's args.parse (ip) and by parseOptions (the rest). code is the function number
// from FunctionSettings::parseName, and prepare selects it with setTestFunc. seconds stays 0
// without --duration, which leaves the duration timer unstarted.
struct RunOptions {
    QString ip;
    int code = 0;
    FunctionSettings settings;
    RecordOptions record;
    double seconds = 0;
    bool leaveOn = false;
};

// Returns -1 to go on, or the exit status after a usage message. --func is checked first because
// settings.parse is given the function code to read the settings that belong to that function.
int parseOptions(const Context &ctx, const CommandArgs &args, RunOptions &o)
{
    if (!args.isSet(QStringLiteral("func")))
        return args.usage(ctx, QStringLiteral("--func vi|seq|char is needed"));
    if (!FunctionSettings::parseName(args.value(QStringLiteral("func")), o.code))
        return args.usage(ctx, QStringLiteral("--func takes vi, seq or char, not \"%1\"")
                                   .arg(args.value(QStringLiteral("func"))));
    if (const int status = o.settings.parse(ctx, args, o.code); status >= 0)
        return status;
    // Whether recording is on comes from --record, passed as the flag.
    if (const int status = parseRecordingOptions(ctx, args, args.isSet(QStringLiteral("record")), o.record);
        status >= 0)
        return status;
    if (args.isSet(QStringLiteral("duration")) && !parseSeconds(args.value(QStringLiteral("duration")), o.seconds))
        return args.usage(ctx, QStringLiteral("--duration needs seconds above 0"));
    o.leaveOn = args.isSet(QStringLiteral("leave-on"));
    // Set after parsing, so no option can clear them. A run ends when the supply switches its
    // output off, and an output not seen on ends it as never_on.
    o.record.endWhenOff = true;
    o.record.requireOn = true;
    return -1;
}

// Everything before the output goes on. Done, or the status to exit with.
int prepare(SupplySession &supply, RunOptions &o)
{
    // readLimits comes before complete because complete checks the given values against those
    // limits. Both come before setTestFunc, so a value out of range stops the run with nothing
    // sent.
    if (const int status = supply.open(); status != Done)
        return status;
    if (const int status = supply.readLimits(); status != Done)
        return status;
    // Only given settings are completed and written. With none, for example "--func seq" alone,
    // the function is selected and run with what the supply already holds.
    if (o.settings.anyGiven()) {
        if (const int status = o.settings.complete(supply); status >= 0)
            return status;
    }
    if (!supply.driver().setTestFunc(o.code))
        return supply.fail(QStringLiteral("selecting %1 failed").arg(o.settings.name()));
    if (o.settings.anyGiven())
        return o.settings.write(supply);
    return Done;
}

} // namespace

// Goes through parse, prepare, output on, sampling in an event loop until the recorder finishes,
// then switch-off and status combining. Each step that fails returns its own status at once.
int runRun(const Context &ctx)
{
    QList<QCommandLineOption> options = functionOptions();
    options << recordingOptions()
            << QCommandLineOption(QStringLiteral("func"), QStringLiteral("The test function: vi, seq or char."),
                                  QStringLiteral("NAME"))
            << QCommandLineOption(QStringLiteral("record"), QStringLiteral("Write every sample to a history file."))
            << QCommandLineOption(QStringLiteral("duration"), QStringLiteral("End the run after S seconds."),
                                  QStringLiteral("S"))
            << QCommandLineOption(QStringLiteral("leave-on"), QStringLiteral("Leave the output on at the end."));
    CommandArgs args(help, options);
    args.setMoreHelp(functionOptionsHelp());
    RunOptions o;
    // Exactly one positional argument, the supply's address, which is written into o.ip.
    if (const int status = args.parse(ctx, 1, 1, o.ip); status >= 0)
        return status;
    if (const int status = parseOptions(ctx, args, o); status >= 0)
        return status;

    SupplySession supply(o.ip, ctx.console);
    if (const int status = prepare(supply, o); status != Done)
        return status;
    // A Ctrl-C that came in during preparation stops here, before the output is ever switched on.
    if (ctx.interrupt.requested())
        return Interrupted;

    // The recorder is built and its finished signal is tied to quitting the loop before the output
    // goes on. The start time is taken just before switching on and is handed to recorder.start.
    RunClock clock;
    SupplyRecorder recorder(supply, o.record, clock);
    QEventLoop loop;
    QObject::connect(&recorder, &SupplyRecorder::finished, &loop, &QEventLoop::quit);
    const QDateTime start = QDateTime::currentDateTime();
    if (!supply.driver().setOutput(true)) {
        // It may have come on all the same: make sure it is off.
        supply.driver().setOutput(false);
        return supply.fail(QStringLiteral("switching the output on failed"));
    }
    supply.console.log(o.ip, QStringLiteral("%1 run started").arg(o.settings.name()));
    // If sampling cannot start, the output that was just switched on is switched off again before
    // returning Failed.
    if (!recorder.start(start)) {
        supply.driver().setOutput(false);
        return Failed;
    }
    QTimer duration;
    duration.setSingleShot(true);
    // Both the timer and Ctrl-C end the run through recorder.finish, whose finished signal then
    // quits the loop. The lambdas capture locals by reference, and those locals live until this
    // function returns.
    QObject::connect(&duration, &QTimer::timeout, &loop, [&] { recorder.finish(SupplyRecorder::End::Duration); });
    QObject::connect(&ctx.interrupt, &Interrupt::interrupted, &loop,
                     [&] { recorder.finish(SupplyRecorder::End::Interrupted); });
    // For example, --duration 600 starts a 600000 ms timer. MaxSeconds keeps the product within
    // int, since 2000000 s is 2e9 ms.
    if (o.seconds > 0)
        duration.start(int(o.seconds * 1000));
    // The loop is skipped when the recorder already ended during start or a Ctrl-C is pending.
    // Otherwise exec returns once finished fires.
    if (recorder.end() == SupplyRecorder::End::Running && !ctx.interrupt.requested())
        loop.exec();
    // Reached however the loop was left, so a run still Running here, such as one whose loop was
    // skipped for a pending Ctrl-C, is ended as Interrupted before its end is read.
    recorder.finish(SupplyRecorder::End::Interrupted);

    int status = Done;
    const SupplyRecorder::End end = recorder.end();
    // Only the duration and Ctrl-C ends leave the output as it was. The other ends are the supply
    // switching it off (output_off, never_on) or the supply being lost.
    const bool stillOn = end == SupplyRecorder::End::Duration || end == SupplyRecorder::End::Interrupted;
    if (stillOn && !o.leaveOn) {
        if (supply.driver().setOutput(false))
            supply.console.log(o.ip, QStringLiteral("output switched off at the end of the run"));
        else
            status = supply.fail(QStringLiteral("switching the output off failed: it may still be on"));
    }
    if (end == SupplyRecorder::End::NeverOn)
        status = worseStatus(status, supply.fail(QStringLiteral("the output was never seen on: the supply refused "
                                                                "or ended the run at once")));
    if (end == SupplyRecorder::End::Lost)
        status = worseStatus(status, Lost);
    // A history file that was not saved makes the status at least Failed, even when the run itself
    // ended well.
    if (!recorder.fileSaved())
        status = worseStatus(status, Failed);
    // Printed whatever the status, so the summary is always the last line.
    recorder.printSummary(o.settings.name());
    // Interrupted is folded in when Ctrl-C ended the run or is pending now, for example one
    // pressed while the output was being switched off.
    return worseStatus(status, end == SupplyRecorder::End::Interrupted || ctx.interrupt.requested() ? Interrupted
                                                                                                     : Done);
}
