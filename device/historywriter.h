#pragma once

// A run's history file while it is recorded: the name, the header, one row
// per sample handed to the operating system at once, and the result at the
// close. No widgets: the device page and the command-line tool record
// through the same class, so their files are the same to the byte.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

class HistoryWriter
{
public:
    enum class CloseResult {
        NotOpen,   // no file was asked for since the last close
        Saved,     // every byte reached the file
        Failed     // the file never opened, or a write failed
    };

    // Opens folder/"<ip>_<yyyyMMddhhmmss of start>.csv", or the same name
    // with "_1", "_2", … before ".csv" when it is taken (an earlier run's
    // file is never written over), and writes the two header lines. Makes
    // the folder when missing. False when no file could be made; the run
    // goes on and close() reports it as failed.
    bool open(const QString &folder, const QString &ip, const QDateTime &start);
    bool isOpen() const { return file.isOpen(); }
    // The file's path while open and after a failed open; empty after close().
    QString fileName() const { return file.fileName(); }

    // One row "t,v,c\n". Each row goes to the operating system as it is
    // written, so a program killed mid-run leaves every row written before:
    // one small write per sample (at most ten a second) costs less than a
    // timer that would flush once a second.
    void writeRow(double time, double voltage, double current);

    CloseResult close();

    // What a history file's name says of its run, read back from the name
    // open() makes, its "_1", "_2" … form included. Both empty for any
    // other name: nothing is guessed from a name this program did not make.
    struct NameParts {
        QString ip;
        QDateTime start;
    };
    static NameParts partsOf(const QString &fileName);

private:
    void put(const QByteArray &bytes);

    QFile file;
    bool asked = false;    // open() was called since the last close()
    bool failed = false;   // a write since open() did not reach the file
};
