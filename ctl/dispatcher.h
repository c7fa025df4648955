#pragma once

// The tool's entry: finds the command word among the arguments, sets up
// the log folder and the output mode, and runs the command.

#include <QStringList>

// arguments as main() gets them, the program name first. Returns the exit
// status.
int dispatch(const QStringList &arguments);
