/*
 * A tool window that shows where the figures come from, a statistics table for the whole run and
 * an optional span, and two buttons that only emit signals for the owner to act on. The show*
 * methods and clearSpan() store their arguments in members and then call updateTexts(), which
 * rebuilds every shown text from those members. Because of that, retranslate() can redo all texts
 * in a new language without the caller sending anything again.
 */
#include "runanalysiswindow.h"

#include "analysistexts.h"
#include "statisticstable.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RunAnalysisWindow::RunAnalysisWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool), source(new QLabel(this)), statistics(new StatisticsTable(this)),
      span(new QLabel(this)), clearSpanButton(new QPushButton(this)), reportButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("RunAnalysisWindow"));
    source->setObjectName(QStringLiteral("lab_analysisSource"));
    span->setObjectName(QStringLiteral("lab_analysisSpan"));
    span->setWordWrap(true);
    clearSpanButton->setObjectName(QStringLiteral("btn_clearSpan"));
    reportButton->setObjectName(QStringLiteral("btn_runReport"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(clearSpanButton);
    buttons->addStretch(1);
    buttons->addWidget(reportButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(source);
    layout->addWidget(statistics, 1);
    layout->addWidget(span);
    layout->addLayout(buttons);
    connect(reportButton, &QPushButton::clicked, this, &RunAnalysisWindow::reportRequested);
    connect(clearSpanButton, &QPushButton::clicked, this, &RunAnalysisWindow::clearSpanRequested);
    // Sets every text for the first time; until then the labels and buttons are empty.
    retranslate();
}

void RunAnalysisWindow::showRunSource(const QString &runIp, const QDateTime &runStart)
{
    ip = runIp;
    start = runStart;
    // Clearing the file name lets updateTexts() show the run's start, because a non-empty file
    // name takes precedence over it.
    fileName.clear();
    updateTexts();
}

void RunAnalysisWindow::showFileSource(const QString &name)
{
    fileName = name;
    updateTexts();
}

void RunAnalysisWindow::showWhole(const runstats::Figures &figures)
{
    statistics->showWhole(figures);
}

void RunAnalysisWindow::showSpan(double from, double to, const runstats::Figures &figures)
{
    hasSpan = true;
    spanFrom = from;
    spanTo = to;
    statistics->showSpan(figures);
    updateTexts();
}

void RunAnalysisWindow::clearSpan()
{
    hasSpan = false;
    statistics->clearSpan();
    updateTexts();
}

void RunAnalysisWindow::retranslate()
{
    clearSpanButton->setText(tr("清除区间"));
    reportButton->setText(tr("生成报告"));
    statistics->retranslate();
    updateTexts();
    // The other language's texts may be longer: grow, keeping the right edge.
    const int right = geometry().right();
    // expandedTo only grows the window, so one the user has widened stays wide. Example: a window
    // 300 wide with a 340 hint becomes 340 wide and, when visible, moves 40 to the left so its
    // right edge stays put.
    resize(size().expandedTo(sizeHint()));
    if (isVisible())
        move(right - width() + 1, y());
}

void RunAnalysisWindow::updateTexts()
{
    setWindowTitle(ip.isEmpty() ? tr("运行分析") : tr("运行分析 - %1").arg(ip));
    if (!fileName.isEmpty())
        source->setText(tr("导入文件：%1").arg(fileName));
    else if (start.isValid())
        source->setText(tr("本次输出，开始于%1").arg(start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    else
        source->setText(tr("尚无运行数据"));
    span->setText(hasSpan ? tr("区间：%1 至 %2").arg(AnalysisTexts::seconds(spanFrom), AnalysisTexts::seconds(spanTo))
                          : tr("按住Shift键在曲线上拖动可选择区间"));
    // Clearing is offered only while a span is shown.
    clearSpanButton->setEnabled(hasSpan);
}
