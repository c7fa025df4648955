#pragma once

// The recording options record and run share: --interval, --dir and
// --samples.

#include "command.h"
#include "recorder.h"

QList<QCommandLineOption> recordingOptions();
// -1 to go on, else Usage. withFile: the command writes history files.
int parseRecordingOptions(const Context &ctx, const CommandArgs &args, bool withFile, RecordOptions &o);
