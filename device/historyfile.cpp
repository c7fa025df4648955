#include "historyfile.h"

#include <QIODevice>

namespace historycsv {

namespace {

// The header lines are read in these steps: a marker line longer than one
// step cannot be the marker anyway.
constexpr qint64 HeaderStepBytes = 4096;
constexpr qint64 PieceBytes = 1 << 20;

// Skips a line, whatever it holds, if it ends within the import's line bound.
bool skipLine(QIODevice &file)
{
    for (qint64 skipped = 0; skipped <= MaxImportLineBytes;) {
        const QByteArray part = file.readLine(HeaderStepBytes);
        if (part.isEmpty() || part.endsWith('\n'))
            return true;
        skipped += part.size();
    }
    return false;
}

FileReading refused(FileReading::Refusal why)
{
    FileReading reading;
    reading.refusal = why;
    return reading;
}

} // namespace

FileReading readFile(QIODevice &file)
{
    const QByteArray firstLine = file.isReadable() ? file.readLine(HeaderStepBytes) : QByteArray();
    if (!isMarkerLine(firstLine) || !skipLine(file))
        return refused(FileReading::Refusal::FormatError);

    RowReader reader(file.isSequential() ? 0 : file.size() - file.pos());
    QByteArray piece(int(PieceBytes), Qt::Uninitialized);
    qint64 got = 0;
    while ((got = file.read(piece.data(), PieceBytes)) > 0) {
        if (!reader.feed(piece.constData(), got))
            break;
    }
    if (!reader.finish())
        return refused(reader.refusal() == RowReader::Refusal::TooManyRows ? FileReading::Refusal::TooManyRows
                                                                           : FileReading::Refusal::FormatError);
    if (got < 0)
        return refused(FileReading::Refusal::ReadFailure);
    FileReading reading;
    reading.curves = reader.takeCurves();
    return reading;
}

} // namespace historycsv
