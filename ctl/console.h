#pragma once

// Where a command's results and errors go: one line per result on standard
// output (human-readable, or one JSON object with --json), one line per
// error on standard error with the supply's address and what failed, and
// the supply interactions to the application log.

#include "jsonline.h"

#include <QString>

// The tool's exit statuses.
enum ExitStatus {
    Done = 0,
    Failed = 1,        // a supply refused or failed an operation
    Usage = 2,         // bad arguments; nothing was sent
    Unreachable = 3,   // a supply could not be reached
    Lost = 4,          // a supply was lost during a run
    Interrupted = 130  // Ctrl-C
};

// Of two outcomes of one command, the one the exit status reports:
// lost, then unreachable, then failed, then interrupted, then done.
int worseStatus(int a, int b);

class Console
{
public:
    explicit Console(bool json) : json(json) {}

    bool jsonMode() const { return json; }

    // One result: the JSON object with --json, else the human line.
    void result(const JsonLine &object, const QString &human) const;
    // Text that is only for people (help, CSV on standard output).
    void text(const QString &text) const;

    // A failed operation, on standard error and in the log (and as an
    // "error" object with --json); returns status.
    int error(const QString &ip, const QString &what, int status) const;
    // A bad argument: on standard error only; returns Usage.
    int usage(const QString &what) const;
    // A warning on standard error and in the log; the command goes on.
    void warning(const QString &ip, const QString &what) const;
    // A line for the log only: what the tool did to a supply.
    void log(const QString &ip, const QString &what) const;

private:
    bool json;
};
