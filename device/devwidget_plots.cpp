// The device page's live plots: samples, pause, time window and snapshots.
#include "devwidget_klv2400.h"
#include "ui_devwidget_klv2400.h"

#include "keptchinese.h"
#include "freefilename.h"
#include "runanalysis.h"

#include <QDir>
#include <QMessageBox>
#include <QPixmap>

// Each sample taken while the output is on goes to the plots (or waits in the pending lists while
// paused), then to the history file and the run analysis; the first sample of a run sets runStart.
void DevWidget_KLV2400::onGetSamplingValue(ST_SamplingValue value)
{
    if (!outputOn)
        return;
    const QDateTime sampled = now();
    if (firstSample) {
        runStart = sampled;
        firstSample = false;
    }
    // Seconds since the run's first sample, at millisecond resolution: a sample 2500 ms after it
    // gives t = 2.5.
    const double t = runStart.msecsTo(sampled) / 1000.0;
    const double voltage = value.voltage;
    const double current = value.current;
    if (ui->tbtn_plotPause->isChecked()) {
        pendingTimes.append(t);
        pendingVoltages.append(voltage);
        pendingCurrents.append(current);
    } else {
        // Samples queued during a pause are drawn first, so points reach the plots in time order.
        drawPendingSamples();
        ui->widget_plot_Vol->addPoint(t, voltage);
        ui->widget_plot_Cur->addPoint(t, current);
    }
    historyFile.writeRow(t, voltage, current);   // a run without a file writes nothing
    // Expects analysis to exist before samples arrive.
    analysis->addSample(t, voltage, current);
}

// Everything that arrived while paused, in one step.
void DevWidget_KLV2400::drawPendingSamples()
{
    if (pendingTimes.isEmpty())
        return;
    ui->widget_plot_Vol->addPoints(pendingTimes, pendingVoltages);
    ui->widget_plot_Cur->addPoints(pendingTimes, pendingCurrents);
    // Clearing all three together keeps the lists the same length, index for index.
    pendingTimes.clear();
    pendingVoltages.clear();
    pendingCurrents.clear();
}

void DevWidget_KLV2400::onPlotPauseBtnClicked(bool checked)
{
    // Only resuming draws; pausing just makes onGetSamplingValue queue samples.
    if (!checked)
        drawPendingSamples();
}

void DevWidget_KLV2400::onPlotCumulTimeChanged()
{
    // Both plots show the same window, in seconds.
    const int seconds = ui->sbox_plotPointSize->value();
    ui->widget_plot_Vol->setWindowSeconds(seconds);
    ui->widget_plot_Cur->setWindowSeconds(seconds);
}

void DevWidget_KLV2400::onPlotSaveBtnClicked()
{
    const QString folder = QDir::currentPath() + QStringLiteral("/plotShot/");
    QDir().mkpath(folder);
    const QString name = QStringLiteral("%1_%2.png")
                             .arg(driver.hostAddress(),
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    // A second picture in the same second gets a name of its own.
    const QString saved = freefilename::writeNewFile(folder + name, [this](QFile &file) {
        // A failed save makes writeNewFile remove the file and return an empty path.
        return ui->widget_13->grab().save(&file, "PNG");
    });
    // Empty means no name could be created or the picture could not be written.
    if (!saved.isEmpty())
        QMessageBox::information(this, keptChinese("保存成功"), keptChinese("曲线图片已保存至%1").arg(folder));
    else
        QMessageBox::information(this, tr("提示"), tr("曲线图片保存失败！"));
}
