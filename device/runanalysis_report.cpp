// The run analysis' report: what goes into it, and writing it under report/.
#include "runanalysis.h"

#include "capplog.h"
#include "historywriter.h"
#include "mycustomplot.h"
#include "runanalysiswindow.h"
#include "spanselector.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

namespace {

// For example, 12.5 with "V" gives "12.500 V".
QString number(float value, const char *unit)
{
    return QString::number(double(value), 'f', 3) + QLatin1Char(' ') + QLatin1String(unit);
}

} // namespace

QString RunAnalysis::reportBaseName() const
{
    if (!fileName.isEmpty())
        return QFileInfo(fileName).completeBaseName();
    // Without a history file name, the report uses the same address and stamp form that open()
    // would, without a counter.
    return QStringLiteral("%1_%2").arg(ip, start.toString(QStringLiteral("yyyyMMddhhmmss")));
}

RunReportContent RunAnalysis::reportContent() const
{
    RunReportContent c;
    c.imported = imported;
    c.running = running;
    // During a run the figures are recomputed, so the report is current up to the last sample.
    c.whole = running ? run.figures() : whole;
    c.hasSpan = span->hasSpan();
    c.spanFrom = span->from();
    c.spanTo = span->to();
    c.span = spanFigures;
    c.start = start;
    c.end = end;
    c.historyFile = fileName;
    const QString fileIp = imported ? HistoryWriter::partsOf(fileName).ip : ip;
    c.ip = fileIp;
    // Model, rating and ranges describe only the connected supply, so they are left out for
    // another supply's file or when no supply is set.
    if (ip.isEmpty() || fileIp != ip)   // another supply's recording: nothing more is known of it
        return c;
    c.model = model;
    c.rating = rating;
    c.ranges = tr("%1 至 %2 V，%3 至 %4 A，%5 W")
                   .arg(double(limits.voltageMin))
                   .arg(double(limits.voltageMax))
                   .arg(double(limits.currentMin))
                   .arg(double(limits.currentMax))
                   .arg(double(limits.powerMax));
    // An imported file does not record the settings its run started with.
    if (imported)
        return c;
    const TestSettings &s = runSettings;
    // A code with no name in the table gives an empty name.
    c.testFunction = testFuncNames.value(s.testFunc);
    // Settings are listed only for codes 0, 3 and 4; any other code leaves them empty.
    if (s.testFunc == 0) {
        c.settings = {{tr("设定电压："), number(s.viVoltage, "V")}, {tr("设定电流："), number(s.viCurrent, "A")}};
    } else if (s.testFunc == 3) {
        c.settings = {{tr("序列号："), QString::number(s.seqNumber)}};
    } else if (s.testFunc == 4) {
        const ST_CharParam &p = s.charParam;
        c.settings = {{tr("充电电压："), number(p.chargVol, "V")},     {tr("充电电流："), number(p.chargCur, "A")},
                      {tr("终止电压："), number(p.chargStopVol, "V")}, {tr("终止电流："), number(p.chargStopCur, "A")},
                      {tr("终止电量："), number(p.chargStopQua, "Ah")}, {tr("终止时间："), QStringLiteral("%1 s").arg(p.chargStopTime)}};
    }
    return c;
}

QString RunAnalysis::writeReport(QString &error) const
{
    // The folder is relative to the process's current directory, not to the program's location.
    const QString folder = QDir::currentPath() + QStringLiteral("/report/");
    const QString path = folder + reportBaseName() + QStringLiteral(".pdf");
    // Drawn whole first: the file is written whole or not at all.
    const QByteArray pdf = RunReport::pdf(reportContent(), voltagePlot, currentPlot);
    // QSaveFile replaces an existing report of the same name only when commit() succeeds.
    QSaveFile file(path);
    // The checks go in order: drawing, then the folder, then open, write and commit; the first
    // failure sets error.
    if (pdf.isEmpty())
        error = tr("报告无法生成");
    else if (!QDir().mkpath(folder))
        error = tr("无法建立文件夹%1").arg(folder);
    else if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        error = file.errorString();
    else
        return path;
    return QString();
}

QString RunAnalysis::makeReport()
{
    // The message box appears over the analysis window when it is shown, and over the page
    // otherwise.
    QWidget *boxParent = analysisWindow->isVisible() ? static_cast<QWidget *>(analysisWindow) : page;
    // hasRun becomes true only through beginRun() or showImport().
    if (!hasRun) {
        QMessageBox::information(boxParent, tr("提示"), tr("没有可生成报告的运行数据！"));
        return QString();
    }
    QString error;
    const QString path = writeReport(error);
    if (path.isEmpty()) {
        // A failure is both logged and shown, and the returned path is empty.
        CAppLog::report(tr("运行报告保存失败：%1").arg(error), CAppLog::Error);
        QMessageBox::information(boxParent, tr("提示"), tr("运行报告保存失败：%1").arg(error));
    } else {
        CAppLog::report(tr("运行报告已保存至%1").arg(path), CAppLog::Info);
        QMessageBox::information(boxParent, tr("提示"), tr("运行报告已保存至%1").arg(path));
    }
    return path;
}
