#pragma once

// The run's figures in a compact read-only table: one row per figure, a
// column for the whole run and, once a span is chosen, one for the span.

#include "runstatistics.h"

#include <QTableWidget>

class StatisticsTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit StatisticsTable(QWidget *parent = nullptr);

    void showWhole(const runstats::Figures &figures);
    // The span column; hidden again by clearSpan().
    void showSpan(const runstats::Figures &figures);
    void clearSpan();
    void retranslate();

    QSize sizeHint() const override;

private:
    // Touches only the cells whose text changed: the table follows every
    // sample of a run.
    void fill(int column, const runstats::Figures &figures);
};
