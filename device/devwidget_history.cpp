// The device page's history files: recording a run, importing a recorded
// run into the plots, and opening the folder that holds them.
#include "devwidget_klv2400.h"
#include "ui_devwidget_klv2400.h"

#include "capplog.h"
#include "historycsv.h"
#include "historyfile.h"
#include "keptchinese.h"
#include "runanalysis.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#ifdef Q_OS_WIN
#include <QProcess>
#else
#include <QDesktopServices>
#include <QUrl>
#endif

void DevWidget_KLV2400::openHistoryFile()
{
    const QString ip = driver.hostAddress();
    if (!historyFile.open(QDir::currentPath() + QStringLiteral("/historyData"), ip, QDateTime::currentDateTime()))
        CAppLog::report(tr("%1设备数据文件无法创建，本次输出不记录数据！").arg(ip), CAppLog::Error);
}

namespace {

// What the operator is told about a refused file; empty when it was read.
QString importRefusalText(historycsv::FileReading::Refusal why)
{
    using Refusal = historycsv::FileReading::Refusal;
    switch (why) {
    case Refusal::None:
        break;
    case Refusal::FormatError:
        return keptChinese("文件格式错误！");
    case Refusal::TooManyRows:
        return DevWidget_KLV2400::tr("文件数据超过%1行，无法导入！").arg(historycsv::MaxImportRows);
    case Refusal::ReadFailure:
        return DevWidget_KLV2400::tr("文件读取失败！");
    }
    return QString();
}

} // namespace

void DevWidget_KLV2400::onPlotImportBtnClicked()
{
    const auto refuseWhileOutput = [this] {
        QMessageBox::information(this, keptChinese("提示"), keptChinese("设备正在输出，请在空闲时导入曲线！"));
    };
    if (outputOn) {
        refuseWhileOutput();
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, keptChinese("选择文件"), QStringLiteral("./"),
                                                      QStringLiteral("CSVFile (*.csv)"));
    if (path.isEmpty())
        return;
    // A run may have started at the supply's panel while the dialog was open.
    if (outputOn) {
        refuseWhileOutput();
        return;
    }
    // A file that cannot be opened reads as empty: a format error.
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const historycsv::FileReading reading = historycsv::readFile(file);
    const QString refusal = importRefusalText(reading.refusal);
    if (!refusal.isEmpty()) {
        QMessageBox::information(this, keptChinese("提示"), refusal);
        return;
    }
    const historycsv::Curves &curves = reading.curves;
    // Drawn shortened to the room there is: a long name must not widen the
    // window. The tooltips hold it whole, the caption's too, for a tool bar
    // with room for little more than the caption.
    const QString name = path.split(QLatin1Char('/')).last();
    ui->lab_importPlotName->setText(name);
    ui->lab_importPlotName->setToolTip(name);
    ui->lab_csvFileName->setToolTip(name);
    ui->lab_importPlotName->show();
    ui->lab_csvFileName->show();
    analysis->showImport(path, curves);
    ui->widget_plot_Vol->setPlotData(curves.times, curves.voltages);
    ui->widget_plot_Cur->setPlotData(curves.times, curves.currents);
}

void DevWidget_KLV2400::onFolderOpenBtnClicked()
{
    const QString path = QDir::currentPath() + QStringLiteral("/historyData");
    QDir().mkpath(path);
#ifdef Q_OS_WIN
    // One argument, so a folder with blanks in its path opens as it is.
    QProcess::startDetached(QStringLiteral("explorer"), {QDir::toNativeSeparators(path)});
#else
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}
