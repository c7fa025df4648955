#pragma once

// Runs the real klv2400ctl executable as a script would, while this test's
// event loop keeps serving the simulated supplies in the same process.

#include "testsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

struct CtlResult {
    int status = -1;   // exit status; -1 when it did not finish in time
    QByteArray out;
    QByteArray err;

    // Standard output's lines, and those that are JSON objects.
    QList<QByteArray> lines() const { return out.split('\n').mid(0, out.count('\n')); }
    QList<QJsonObject> objects(const QString &type = QString()) const
    {
        QList<QJsonObject> list;
        for (const QByteArray &line : lines()) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (!o.isEmpty() && (type.isEmpty() || o.value("type").toString() == type))
                list << o;
        }
        return list;
    }
    QList<QByteArray> errLines() const { return err.split('\n').mid(0, err.count('\n')); }
};

inline QString ctlPath()
{
    return qEnvironmentVariable("KLV_BIN_DIR") + QStringLiteral("/klv2400ctl");
}

// Starts klv2400ctl with args in the current working directory.
inline void startCtl(QProcess &process, const QStringList &args)
{
    process.setProgram(ctlPath());
    process.setArguments(args);
    process.start();
}

// Waits for a started klv2400ctl, serving events meanwhile.
inline CtlResult finishCtl(QProcess &process, int timeoutMs = 30000)
{
    CtlResult result;
    waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.status = process.exitCode();
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

inline CtlResult runCtl(const QStringList &args, int timeoutMs = 30000)
{
    QProcess process;
    startCtl(process, args);
    return finishCtl(process, timeoutMs);
}
