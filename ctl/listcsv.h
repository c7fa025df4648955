#pragma once

// A stored list file as CSV, for people and spreadsheets:
//
//   name,cycles,link
//   CHARGE1,3,0
//   voltage,current,delay
//   12,1.5,10
//   ...                      (one row per step: V, A, s)
//
// Pure functions over bytes. The name is quoted when it holds a comma
// (the list editor allows commas in names). Numbers are written in their
// shortest exact form as floats, so a file read and written back is stored
// bit for bit as it was.

#include "devicerecords.h"

#include <QByteArray>
#include <QString>

namespace listcsv {

QByteArray format(const ST_ListFile &file);

// Larger files are refused unread: 100,000 steps of the longest numbers fit
// in under 8 MiB, far more than any supply holds.
constexpr qint64 MaxFileBytes = 8 * 1024 * 1024;

// Parses a file as format() writes it (CRLF line ends and a missing last
// line end allowed, blank lines at the end ignored). On error returns false
// and says what and where in error ("line 4: ..."). Checks the form only;
// the list editor's rules are checked against the supply's limits apart.
bool parse(const QByteArray &bytes, ST_ListFile &file, QString &error);

} // namespace listcsv
