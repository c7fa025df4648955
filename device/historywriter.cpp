/*
 * Records one run's history file. open() makes the folder, picks a name that is not taken from the
 * supply address and start time, and writes the header. writeRow() appends formatted rows, and
 * close() reports whether every byte arrived. put() keeps a failure flag that stays set from one
 * write to the next. asked tells "never opened" apart from "open failed", so close() after a
 * failed open reports Failed rather than NotOpen. partsOf() reads the address and start back from
 * such a name.
 */
#include "historywriter.h"

#include "freefilename.h"
#include "historycsv.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString StartFormat = QStringLiteral("yyyyMMddhhmmss");
}

HistoryWriter::NameParts HistoryWriter::partsOf(const QString &fileName)
{
    // Group 1 is the address, group 2 the 14-digit stamp; the optional "_<n>" counter is matched
    // but not captured.
    static const QRegularExpression name(QStringLiteral("^(.+)_(\\d{14})(?:_\\d+)?\\.csv$"));
    const QRegularExpressionMatch match = name.match(QFileInfo(fileName).fileName());
    // Fourteen digits that are no real time give an invalid QDateTime, so such a name still yields
    // empty parts.
    const QDateTime start = match.hasMatch() ? QDateTime::fromString(match.captured(2), StartFormat) : QDateTime();
    if (!start.isValid())
        return {};
    return {match.captured(1), start};
}

bool HistoryWriter::open(const QString &folder, const QString &ip, const QDateTime &start)
{
    // Finishes any earlier file and resets both flags; its result is dropped.
    close();
    // Set before the open can fail, so close() then reports Failed instead of NotOpen.
    asked = true;
    QDir().mkpath(folder);
    const QString name = QStringLiteral("%1_%2.csv").arg(ip, start.toString(StartFormat));
    // Binary mode: LF line ends on every platform.
    if (!freefilename::openNewFile(file, QDir(folder).filePath(name)))
        return false;
    // The header goes through put(), so a failed header write marks the file failed like a failed
    // row.
    put(historycsv::headerBytes());
    return true;
}

// Qt forgets a failed write at the next one: the failure is kept here.
void HistoryWriter::put(const QByteArray &bytes)
{
    const bool written = file.write(bytes) == bytes.size();
    // Once set, failed stays true until close(), even if later writes succeed.
    failed = !file.flush() || !written || failed;
}

void HistoryWriter::writeRow(double time, double voltage, double current)
{
    // After a failed open, rows are dropped; close() already reports the failure through asked.
    if (!file.isOpen())
        return;
    put(historycsv::formatRow(time, voltage, current));
}

HistoryWriter::CloseResult HistoryWriter::close()
{
    if (!asked)
        return CloseResult::NotOpen;
    asked = false;
    bool ok = file.isOpen() && !failed;
    if (file.isOpen()) {
        file.close();
        // Closing flushes again, so an error raised there also turns the result into Failed.
        ok = ok && file.error() == QFileDevice::NoError;
    }
    // Clearing the name is what makes fileName() empty after close().
    file.setFileName(QString());
    failed = false;
    return ok ? CloseResult::Saved : CloseResult::Failed;
}
