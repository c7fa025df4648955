/*
 * Declares the recording options that record and run share and reads them into RecordOptions. The
 * interval must be one of samplingIntervals, and --dir must not be empty even when no file is
 * written. -1 means the command goes on; anything else is the usage result to return.
 */
#include "recordoptions.h"

#include "devicerecords.h"

QList<QCommandLineOption> recordingOptions()
{
    return {
        QCommandLineOption(QStringLiteral("interval"),
                           QStringLiteral("Milliseconds between samples, one of the window's: 100 (default), 200, "
                                          "500, 1000, 2000, 5000, 10000, 20000, 30000, 60000, 120000, 300000."),
                           QStringLiteral("MS"), QStringLiteral("100")),
        QCommandLineOption(QStringLiteral("dir"),
                           QStringLiteral("Folder of the history files (default: historyData under the working "
                                          "directory, as the window's)."),
                           QStringLiteral("DIR"), QStringLiteral("historyData")),
        QCommandLineOption(QStringLiteral("samples"), QStringLiteral("Print every sample as it arrives.")),
    };
}

int parseRecordingOptions(const Context &ctx, const CommandArgs &args, bool withFile, RecordOptions &o)
{
    qint64 interval = 0;
    // Text that is not an integer, or a value outside the window's list such as 150, is refused,
    // and the message quotes the raw text.
    if (!parseInteger(args.value(QStringLiteral("interval")), interval) || !samplingIntervals.contains(int(interval)))
        return args.usage(ctx, QStringLiteral("--interval takes one of the window's sampling intervals in ms "
                                              "(100, 200, 500, 1000, ... 300000), not \"%1\"")
                                   .arg(args.value(QStringLiteral("interval"))));
    o.intervalMs = int(interval);
    const QString dir = args.value(QStringLiteral("dir"));
    if (dir.isEmpty())
        return args.usage(ctx, QStringLiteral("--dir needs a folder"));
    // The folder is checked either way, but without withFile it is left empty, so the recorder
    // writes no file.
    o.folder = withFile ? dir : QString();
    o.printSamples = args.isSet(QStringLiteral("samples"));
    return -1;
}
