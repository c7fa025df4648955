// The compare window's loading: one file per turn of the event loop, each
// read, summed up and turned into a voltage and a current graph.
#include "comparewindow.h"

#include "historyfile.h"
#include "windowgraph.h"

#include <qcustomplot.h>

#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

// Ten colours told apart on white and in print.
const QRgb Palette[] = {0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd,
                        0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf};

// Operator text for a refused file. Only called with a refusal other than None, so the default
// branch covers the format error.
QString refusalText(historycsv::FileReading::Refusal refusal)
{
    switch (refusal) {
    case historycsv::FileReading::Refusal::TooManyRows:
        return CompareWindow::tr("数据超过%1行").arg(historycsv::MaxImportRows);
    case historycsv::FileReading::Refusal::ReadFailure:
        return CompareWindow::tr("读取失败");
    default:
        return CompareWindow::tr("不是历史数据文件");
    }
}

} // namespace

void CompareWindow::addFiles(const QStringList &paths)
{
    // The queue length before this call. While a batch runs, only the paths added now go onto the
    // progress maximum. Example: with 5 queued and 3 done, 2 new paths raise the maximum from 5 to
    // 7.
    const int queued = queue.size();
    for (const QString &path : paths) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        // Paths are compared in absolute form, so the same file reached by two relative paths is
        // loaded once.
        const bool shown = std::any_of(files.cbegin(), files.cend(), [&](const File &f) { return f.path == absolute; });
        if (!shown && !queue.contains(absolute))
            queue << absolute;
    }
    if (loading) {
        progress->setMaximum(progress->maximum() + queue.size() - queued);
        return;
    }
    if (queue.isEmpty())
        return;
    loading = true;
    // Failures are only cleared when a new batch starts. Files added during a batch report
    // together at its end.
    failures.clear();
    progress->setRange(0, queue.size());
    progress->setValue(0);
    progress->show();
    cancelButton->show();
    addButton->setEnabled(false);
    // The first file loads on the next turn of the event loop, not inside this call.
    QTimer::singleShot(0, this, &CompareWindow::loadNext);
}

void CompareWindow::loadNext()
{
    // An empty queue ends the batch. This is also how a cancel takes effect, on the turn after it.
    if (queue.isEmpty())
        return finishLoading();
    const QString path = queue.takeFirst();
    status->setText(tr("正在导入：%1").arg(QFileInfo(path).fileName()));
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    // Read even when the open failed. The open failure is checked first below, so its error string
    // is the one reported.
    historycsv::FileReading reading = historycsv::readFile(file);
    // A failed file counts toward the progress too, so the bar still reaches its maximum.
    progress->setValue(progress->value() + 1);
    if (!opened) {
        failures << tr("%1：%2").arg(QFileInfo(path).fileName(), file.errorString());
    } else if (reading.refusal != historycsv::FileReading::Refusal::None) {
        failures << tr("%1：%2").arg(QFileInfo(path).fileName(), refusalText(reading.refusal));
    } else {
        const historycsv::Curves &c = reading.curves;
        File f{path, nextColour(),
               runstats::figuresOf(c.times.constData(), c.voltages.constData(), c.currents.constData(), c.times.size()),
               0, 0, new WindowGraph(voltagePlot->xAxis, voltagePlot->yAxis),
               new WindowGraph(currentPlot->xAxis, currentPlot->yAxis)};
        // Both plots' points in one pass, each run from its own start.
        const int n = c.times.size();
        const double start = n ? c.times.first() : 0;
        QVector<QCPGraphData> volts, amps;
        volts.reserve(n);
        amps.reserve(n);
        bool sorted = true;
        for (int i = 0; i < n; ++i) {
            // Times are taken relative to the first sample. Times of 100.0 and 100.5 s become 0
            // and 0.5.
            const double t = c.times[i] - start;
            // Becomes false at the first time earlier than the one before it. Times out of order
            // can then give negative keys, which firstKey takes in.
            sorted = sorted && (i == 0 || t >= volts.last().key);
            f.firstKey = std::min(f.firstKey, t), f.lastKey = std::max(f.lastKey, t);
            volts.append(QCPGraphData(t, c.voltages[i]));
            amps.append(QCPGraphData(t, c.currents[i]));
        }
        for (WindowGraph *g : {f.voltage, f.current}) {
            g->setPen(QPen(f.colour, 1));   // a wider pen makes the stroker slow through a million points
            g->setName(QFileInfo(path).fileName());
            g->replacePoints(g == f.voltage ? volts : amps, sorted);
        }
        // The row is appended in the same order as files, which removeFile depends on.
        files << f;
        addRow(f);
        rescale();
    }
    // Schedules itself again, so the window handles events between files.
    QTimer::singleShot(0, this, &CompareWindow::loadNext);
}

void CompareWindow::finishLoading()
{
    loading = false;
    progress->hide();
    cancelButton->hide();
    addButton->setEnabled(true);
    status->setText(failures.isEmpty() ? QString() : tr("%1个文件未能导入").arg(failures.size()));
    // Emitted before the message box, which blocks until the operator closes it.
    emit loadingFinished();
    if (!failures.isEmpty())
        QMessageBox::information(this, tr("提示"), tr("以下文件未能导入：\n%1").arg(failures.join(QLatin1Char('\n'))));
}

void CompareWindow::onCancelClicked()
{
    // Only what is still queued is dropped. A file being read finishes, and the next loadNext call
    // ends the batch.
    queue.clear();
}

// The first colour no shown file has, so that a removed file's colour is
// used again before any repeats.
QColor CompareWindow::nextColour() const
{
    for (QRgb rgb : Palette) {
        // QColor::rgb() carries an opaque alpha, and the palette entries have none, so it is added
        // before comparing: 0x1f77b4 is matched as 0xff1f77b4.
        if (std::none_of(files.cbegin(), files.cend(), [rgb](const File &f) { return f.colour.rgb() == (rgb | 0xff000000u); }))
            return QColor(rgb);
    }
    // With all ten colours in use, the colour cycles by count: a file added while ten are shown
    // gets the first colour again.
    return QColor(Palette[files.size() % int(std::size(Palette))]);
}
