#pragma once

#include <QFile>
#include <QMutex>
#include <QObject>
#include <QString>

// The application's single log: one line per entry in the day's file under
// log/, and optionally passed on to the main window's log pane.
class CAppLog : public QObject
{
    Q_OBJECT
public:
    // The entry types writeLog() takes as its int: callers name them
    // instead of passing 0, 1 or 2. Other values get no prefix.
    enum LogType { Info = 0, Warning = 1, Error = 2 };

    // Creates the log on first use, parented to the application object.
    static CAppLog *instance();

    // The folder of the daily file, before the first instance(): the
    // command-line tool lets its user choose it. Default "log" under the
    // working directory.
    static void setLogFolder(const QString &folder);

    void writeLog(QString msg, int logType, bool notify);

    // An entry the operator sees: written to the file and shown in the log pane.
    static void report(const QString &msg, LogType type) { instance()->writeLog(msg, type, true); }

    ~CAppLog() override;

signals:
    // msg is the whole formatted entry, time stamp and newline included.
    void sigPassMsg(QString msg, int logType);

private:
    explicit CAppLog(QObject *parent);

    QFile logFile;
    QMutex lock;
};
