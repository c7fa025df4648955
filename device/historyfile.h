#pragma once

// Reading a whole history file back, as the import does it: the marker
// line, the column-name line (whatever it holds) and the rows. No widgets:
// the device page and any other reader of recorded runs call it alike.

#include "historycsv.h"

class QIODevice;

namespace historycsv {

struct FileReading {
    enum class Refusal {
        None,
        FormatError,   // no marker line, or a line longer than MaxImportLineBytes
        TooManyRows,   // more than MaxImportRows rows
        ReadFailure    // the device failed while the rows were read
    };
    Refusal refusal = Refusal::None;
    Curves curves;   // the rows read; empty when refused
};

// Reads from the device's current position to its end in 1 MB pieces, so
// that only the rows, never the whole file, are held. A device that is not
// open for reading reads as an empty file: a format error.
FileReading readFile(QIODevice &file);

} // namespace historycsv
