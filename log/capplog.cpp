/*
 * Keeps one lazily created log object that appends time-stamped, type-prefixed entries to a dated
 * file and can also emit each entry as a signal. The folder must be set before the first
 * instance() call.
 */
#include "capplog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

namespace {
// Cleared by the destructor, so instance() creates a fresh log after the application deletes the
// old one.
CAppLog *theLog = nullptr;
QString logFolder = QStringLiteral("log");
}

CAppLog *CAppLog::instance()
{
    if (!theLog)
        theLog = new CAppLog(QCoreApplication::instance());
    return theLog;
}

void CAppLog::setLogFolder(const QString &folder)
{
    logFolder = folder;
}

CAppLog::CAppLog(QObject *parent)
    : QObject(parent)
{
    const QDir dir(QDir::current().absoluteFilePath(logFolder));
    if (!dir.exists())
        QDir().mkpath(dir.path());
    // The name is fixed at start: a run past midnight keeps its first day's file.
    logFile.setFileName(dir.filePath(QString("KLV2400_Log_%1.txt")
                                         .arg(QDate::currentDate().toString("yyyyMMdd"))));
    logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    // A blank line marks where each run's entries begin.
    logFile.write("\n");
    logFile.flush();
}

CAppLog::~CAppLog()
{
    logFile.close();
    if (theLog == this)
        theLog = nullptr;
}

void CAppLog::writeLog(QString msg, int logType, bool notify)
{
    QString prefix;
    switch (logType) {
    case Info: prefix = tr("提示: "); break;
    case Warning: prefix = tr("警告: "); break;
    case Error: prefix = tr("错误: "); break;
    default: break;
    }
    const QString entry = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss  ")
                          + prefix + msg + "\n";
    {
        // The lock covers only the file write. The signal is emitted after the lock is released.
        QMutexLocker locker(&lock);
        logFile.write(entry.toUtf8());
        logFile.flush();
    }
    if (notify)
        emit sigPassMsg(entry, logType);
}
