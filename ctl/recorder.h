#pragma once

// One supply's recording during record or run: the program's driver
// samples at the interval with its own timers and signals, every sample
// becomes a row of the history file (the window's format and name, through
// the history library's writer), the run statistics follow each sample,
// and the recording ends by duration, output off, Ctrl-C or loss.

#include "console.h"
#include "historywriter.h"
#include "runstatistics.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class SupplySession;
struct ST_EchoValue;
struct ST_SamplingValue;

// The clock every file of one command shares: it starts at the first sample
// of any supply, so a single supply's first row is at 0 s as in the window,
// and rows of several files at the same time were taken together.
class RunClock
{
public:
    double seconds();

private:
    QElapsedTimer timer;
};

struct RecordOptions {
    int intervalMs = 100;
    QString folder;            // where the history files go; empty: no file
    bool endWhenOff = false;   // end once the output, seen on, goes off
    // The command switched the output on: still off at the second status
    // read, the supply refused or ended the run at once.
    bool requireOn = false;
    bool printSamples = false;
};

class SupplyRecorder : public QObject
{
    Q_OBJECT
public:
    enum class End { Running, Duration, OutputOff, NeverOn, Interrupted, Lost };

    SupplyRecorder(SupplySession &supply, const RecordOptions &options, RunClock &clock);

    // Opens the history file (named after start) and starts the status echo
    // and sampling. False when the file could not be made (reported).
    bool start(const QDateTime &start);
    // Ends the recording: stops the timers, closes the file. Once.
    void finish(End why);

    End end() const { return ended; }
    bool fileSaved() const { return saved; }
    bool seenOn() const { return outputSeenOn; }
    // One line (and JSON object) of what was recorded.
    void printSummary(const QString &function = QString()) const;

signals:
    void finished();

private:
    void onEcho(const ST_EchoValue &echo);
    void onSample(const ST_SamplingValue &sample);

    SupplySession &supply;
    RecordOptions options;
    RunClock &clock;
    HistoryWriter writer;
    QString filePath;
    runstats::Accumulator stats;
    float lastVoltage = 0, lastCurrent = 0;
    int echoes = 0;
    bool outputSeenOn = false;
    bool saved = true;
    End ended = End::Running;
};

QString endName(SupplyRecorder::End end);
