#pragma once

// Files the program writes are never written over: a name that is taken
// gets "_1", "_2", … before its extension instead.

#include <QFile>
#include <QString>

#include <functional>

namespace freefilename {

// More runs or pictures of one supply in one second than this cannot
// happen: past it something else is wrong and the open fails.
constexpr int MaxSuffix = 9999;

// The name with "_n" before its extension (after the last dot of the file
// name, if any): "a/b_20250527.csv", 2 -> "a/b_20250527_2.csv". 0 leaves
// the name as it is.
QString withSuffix(const QString &path, int n);

// Creates and opens path for writing, or the first free name withSuffix()
// makes of it. The creation is exclusive, so a file that appears between
// the look and the open is never truncated either. False when none of the
// names can be created (the folder missing, not writable, all taken).
bool openNewFile(QFile &file, const QString &path);

// Creates a file as openNewFile() does and fills it through write. Its
// path, or empty when no name could be created or write or the flush
// failed; no empty or half-written file is left behind then.
QString writeNewFile(const QString &path, const std::function<bool(QFile &)> &write);

} // namespace freefilename
