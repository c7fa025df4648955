// The compare window: its plots, the table of figures beside them, removing
// a file and the picture of both plots.
#include "comparewindow.h"

#include "analysistexts.h"
#include "freefilename.h"
#include "windowgraph.h"

#include <qcustomplot.h>

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The statistics columns after the file's name, what a comparison is about
// first: a window as narrow as the plots leave still shows them.
const AnalysisTexts::Field Columns[] = {AnalysisTexts::Duration,    AnalysisTexts::Charge,
                                        AnalysisTexts::Energy,      AnalysisTexts::VoltageMean,
                                        AnalysisTexts::CurrentMean, AnalysisTexts::PowerMean,
                                        AnalysisTexts::VoltageMax,  AnalysisTexts::CurrentMax,
                                        AnalysisTexts::Samples};

// Builds one compare plot that can be dragged and zoomed, with its legend in a smaller font. The
// parent must not be null, because its font is read.
QCustomPlot *newPlot(QWidget *parent)
{
    auto *plot = new QCustomPlot(parent);
    plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot->legend->setVisible(true);
    // 0.85 of the parent's size: at 10 pt the legend is drawn at 8.5 pt.
    QFont small = parent->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    plot->legend->setFont(small);
    // An alpha of 210 lets curves behind the legend show through faintly.
    plot->legend->setBrush(QColor(255, 255, 255, 210));
    // Inset 0 is where the legend sits, so this pins it to the top right corner of the axis rect.
    plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    plot->setMinimumHeight(200);
    return plot;
}

} // namespace

// The table has one name column plus one column per entry of Columns. retranslate() later fills
// exactly that many header labels, so the two must stay in step.
CompareWindow::CompareWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), plotArea(new QWidget(this)), voltagePlot(newPlot(plotArea)),
      currentPlot(newPlot(plotArea)), table(new QTableWidget(0, 1 + int(std::size(Columns)), this)),
      addButton(new QPushButton(this)), removeButton(new QPushButton(this)), snapshotButton(new QPushButton(this)),
      cancelButton(new QPushButton(this)), progress(new QProgressBar(this)), status(new QLabel(this))
{
    // Fixed object names, so the widgets can be found by name.
    setObjectName(QStringLiteral("CompareWindow"));
    voltagePlot->setObjectName(QStringLiteral("plot_compareVol"));
    currentPlot->setObjectName(QStringLiteral("plot_compareCur"));
    table->setObjectName(QStringLiteral("table_compareFiles"));
    addButton->setObjectName(QStringLiteral("btn_compareAdd"));
    removeButton->setObjectName(QStringLiteral("btn_compareRemove"));
    snapshotButton->setObjectName(QStringLiteral("btn_compareSnapshot"));
    cancelButton->setObjectName(QStringLiteral("btn_compareCancel"));
    progress->setObjectName(QStringLiteral("progress_compare"));

    auto *plots = new QVBoxLayout(plotArea);
    plots->setContentsMargins(0, 0, 0, 0);
    plots->addWidget(voltagePlot);
    plots->addWidget(currentPlot);

    // Rows can only be read and are selected one at a time. onRemoveClicked depends on this,
    // because it takes the row of the first selected item.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    // Every figure column fits its text. Column 0 is set back to a width the user can drag, since
    // a long file name would otherwise take the whole table.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Recordings' names are long: their address and time stay readable at both ends.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    table->setColumnWidth(0, 190);
    table->setTextElideMode(Qt::ElideMiddle);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch(1);
    buttons->addWidget(snapshotButton);
    auto *loading = new QHBoxLayout;
    loading->addWidget(progress, 1);
    loading->addWidget(cancelButton);
    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(table, 1);
    sideLayout->addWidget(status);
    sideLayout->addLayout(loading);
    sideLayout->addLayout(buttons);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(plotArea);
    splitter->addWidget(side);
    // Extra width is shared 3:2 between plots and table. The starting sizes of 740 and 540 match
    // the 1280 window width set below.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({740, 540});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    connect(addButton, &QPushButton::clicked, this, &CompareWindow::onAddClicked);
    connect(removeButton, &QPushButton::clicked, this, &CompareWindow::onRemoveClicked);
    connect(snapshotButton, &QPushButton::clicked, this, &CompareWindow::onSnapshotClicked);
    connect(cancelButton, &QPushButton::clicked, this, &CompareWindow::onCancelClicked);
    // Remove is only possible while a row is selected. It starts disabled because the table starts
    // empty.
    connect(table, &QTableWidget::itemSelectionChanged, this,
            [this] { removeButton->setEnabled(!table->selectedItems().isEmpty()); });
    removeButton->setEnabled(false);
    progress->hide();
    cancelButton->hide();
    resize(1280, 720);
    // Gives the window its first texts: title, button captions, axis labels and table headers.
    retranslate();
}

CompareWindow::~CompareWindow() = default;

void CompareWindow::onAddClicked()
{
    // Starts in historyData under the working directory. Files already shown or queued are dropped
    // inside addFiles.
    addFiles(QFileDialog::getOpenFileNames(this, tr("选择要对比的历史文件"),
                                           QDir::currentPath() + QStringLiteral("/historyData"),
                                           QStringLiteral("CSVFile (*.csv)")));
}

void CompareWindow::onRemoveClicked()
{
    const QList<QTableWidgetItem *> selected = table->selectedItems();
    if (!selected.isEmpty())
        removeFile(selected.first()->row());
}

void CompareWindow::removeFile(int row)
{
    // removeFile is public, so an out-of-range row is ignored rather than trusted.
    if (row < 0 || row >= files.size())
        return;
    // files and the table rows stay in the same order, since addRow always appends as files grows.
    // The same index therefore removes both. removeGraph deletes the graphs, so the File's graph
    // pointers are dead after these calls.
    const File f = files.takeAt(row);
    voltagePlot->removeGraph(f.voltage);
    currentPlot->removeGraph(f.current);
    table->removeRow(row);
    // With the last file gone, rescale returns at once and the axes keep their old ranges.
    rescale();
}

void CompareWindow::addRow(const File &f)
{
    const int row = table->rowCount();
    table->insertRow(row);
    // The cell shows only the file name, with the full path in its tooltip. A 12-pixel square in
    // the file's colour ties the row to its curves.
    auto *name = new QTableWidgetItem(QFileInfo(f.path).fileName());
    QPixmap swatch(12, 12);
    swatch.fill(f.colour);
    name->setIcon(swatch);
    name->setToolTip(f.path);
    table->setItem(row, 0, name);
    for (int c = 0; c < int(std::size(Columns)); ++c) {
        auto *item = new QTableWidgetItem(AnalysisTexts::text(f.figures, Columns[c]));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, c + 1, item);
    }
}

void CompareWindow::rescale()
{
    // With nothing shown, the ranges are left untouched.
    if (files.isEmpty())
        return;
    // Smallest and largest time, voltage and current over every file.
    struct Extent {
        double lower = qInf(), upper = -qInf();
        void widen(double low, double high)
        {
            if (low <= high)   // false for a file without samples (NaN)
                lower = std::min(lower, low), upper = std::max(upper, high);
        }
    } keys, volts, amps;
    // Forces the time axis to include 0, where every file starts once aligned.
    keys.widen(0, 0);
    for (const File &f : qAsConst(files)) {
        keys.widen(f.firstKey, f.lastKey);
        volts.widen(f.figures.voltage.min, f.figures.voltage.max);
        amps.widen(f.figures.current.min, f.figures.current.max);
    }
    const auto fit = [](QCPAxis *axis, const Extent &e) {
        // Nothing to fit when no file had samples, because the extent is still +inf..-inf.
        if (!(e.lower <= e.upper))
            return;
        const double size = e.upper - e.lower;
        // A span gets a tenth on each side: 11.8 to 12.4 V becomes 11.74 to 12.46. A flat value
        // gets a twentieth of its size, but at least 0.1: 12 V gives 11.4 to 12.6, and 0 gives
        // -0.1 to 0.1.
        const double margin = size > 0 ? size / 10 : std::max(std::abs(e.lower) / 20, 0.1);
        axis->setRange(e.lower - margin, e.upper + margin);
    };
    fit(voltagePlot->yAxis, volts);
    fit(currentPlot->yAxis, amps);
    for (QCustomPlot *plot : {voltagePlot, currentPlot}) {
        // When every file has a single instant, the time range is widened to one second, 0 to 1,
        // so it is never empty.
        plot->xAxis->setRange(keys.lower, keys.upper > keys.lower ? keys.upper : keys.lower + 1);
        // A queued replot waits for the event loop. Several calls in one turn then draw only once.
        plot->replot(QCustomPlot::rpQueuedReplot);
    }
}

QString CompareWindow::saveSnapshot()
{
    // Pictures go to plotShot under the working directory, created if missing.
    const QString folder = QDir::currentPath() + QStringLiteral("/plotShot/");
    QDir().mkpath(folder);
    const QString path = folder
        + QStringLiteral("compare_%1.png").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    // Never over an earlier picture of the same second.
    return freefilename::writeNewFile(path, [this](QFile &file) { return plotArea->grab().save(&file, "PNG"); });
}

void CompareWindow::onSnapshotClicked()
{
    const QString path = saveSnapshot();
    // An empty path is how saveSnapshot reports a failed write.
    if (path.isEmpty())
        QMessageBox::information(this, tr("提示"), tr("对比图片保存失败！"));
    else
        QMessageBox::information(this, tr("提示"), tr("对比图片已保存至%1").arg(path));
}

void CompareWindow::retranslate()
{
    setWindowTitle(tr("曲线对比"));
    addButton->setText(tr("添加文件"));
    removeButton->setText(tr("移除文件"));
    snapshotButton->setText(tr("保存图片"));
    cancelButton->setText(tr("取消"));
    voltagePlot->xAxis->setLabel(tr("时间/s"));
    voltagePlot->yAxis->setLabel(tr("电压/V"));
    currentPlot->xAxis->setLabel(tr("时间/s"));
    currentPlot->yAxis->setLabel(tr("电流/A"));
    // One header per table column: the file name first, then each field in Columns order.
    QStringList headers{tr("文件")};
    for (AnalysisTexts::Field field : Columns)
        headers << AnalysisTexts::label(field);
    table->setHorizontalHeaderLabels(headers);
    // New axis labels only show after a replot.
    voltagePlot->replot(QCustomPlot::rpQueuedReplot);
    currentPlot->replot(QCustomPlot::rpQueuedReplot);
}
