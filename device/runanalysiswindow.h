#pragma once

// The small window a device page opens from its plot tool bar: the
// statistics of the current run or the imported file, and of the span
// chosen on the plots, with the buttons for the run report.

#include "runstatistics.h"

#include <QDateTime>
#include <QWidget>

class QLabel;
class QPushButton;
class StatisticsTable;

class RunAnalysisWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RunAnalysisWindow(QWidget *parent = nullptr);

    // What the figures are of: a run of the supply at ip, or a file.
    void showRunSource(const QString &ip, const QDateTime &start);
    void showFileSource(const QString &fileName);
    void showWhole(const runstats::Figures &figures);
    void showSpan(double from, double to, const runstats::Figures &figures);
    void clearSpan();
    void retranslate();

signals:
    void reportRequested();
    void clearSpanRequested();

private:
    void updateTexts();

    QLabel *source;
    StatisticsTable *statistics;
    QLabel *span;
    QPushButton *clearSpanButton;
    QPushButton *reportButton;
    // What updateTexts() writes, kept so a language switch can rewrite it.
    QString ip, fileName;
    QDateTime start;
    bool hasSpan = false;
    double spanFrom = 0, spanTo = 0;
};
