/*
 * Builds a read-only table with one row per AnalysisTexts field and two columns: column 0 holds
 * the whole run's figures, and column 1 holds a chosen span's figures, shown only between showSpan
 * and clearSpan. The constructor creates every cell item once. fill then looks cells up by row and
 * column and rewrites only the texts that differ. retranslate resets both sets of header labels
 * and asks for new geometry, because sizeHint measures the header texts.
 */
#include "statisticstable.h"

#include "analysistexts.h"

#include <QHeaderView>

StatisticsTable::StatisticsTable(QWidget *parent) : QTableWidget(AnalysisTexts::FieldCount, 2, parent)
{
    setObjectName(QStringLiteral("table_runStatistics"));
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setFocusPolicy(Qt::NoFocus);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The fixed row height is what sizeHint multiplies by rowCount, so the hinted height matches
    // the rows as drawn.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            // Every cell must exist before fill runs, because fill uses item(row, column) without
            // a null check.
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(row, column, item);
        }
    }
    retranslate();
    // Default-constructed Figures give the whole-run column its starting texts. The span column
    // stays empty and hidden until the first showSpan.
    showWhole(runstats::Figures());
    clearSpan();
}

void StatisticsTable::showWhole(const runstats::Figures &figures)
{
    fill(0, figures);
}

void StatisticsTable::showSpan(const runstats::Figures &figures)
{
    fill(1, figures);
    setColumnHidden(1, false);
}

void StatisticsTable::clearSpan()
{
    setColumnHidden(1, true);
}

void StatisticsTable::retranslate()
{
    setHorizontalHeaderLabels({tr("整段"), tr("区间")});
    QStringList labels;
    for (int f = 0; f < AnalysisTexts::FieldCount; ++f)
        labels << AnalysisTexts::label(AnalysisTexts::Field(f));
    setVerticalHeaderLabels(labels);
    updateGeometry();
}

QSize StatisticsTable::sizeHint() const
{
    // Room for both columns at once, so that showing the span needs no
    // resize: the wider of the headers and of a long figure, each.
    const QFontMetrics metrics = fontMetrics();
    // A long sample figure sets the lowest column width, so a narrow header cannot make the
    // figures clip.
    int column = metrics.horizontalAdvance(QStringLiteral("-00000.0000"));
    for (int c = 0; c < columnCount(); ++c) {
        if (const QTableWidgetItem *header = horizontalHeaderItem(c))
            column = qMax(column, metrics.horizontalAdvance(header->text()));
    }
    const int height = horizontalHeader()->sizeHint().height()
        + rowCount() * verticalHeader()->defaultSectionSize() + 2 * frameWidth();
    return {verticalHeader()->sizeHint().width() + 2 * (column + 16) + 2 * frameWidth(), height};
}

void StatisticsTable::fill(int column, const runstats::Figures &figures)
{
    for (int row = 0; row < rowCount(); ++row) {
        const QString text = AnalysisTexts::text(figures, AnalysisTexts::Field(row));
        QTableWidgetItem *cell = item(row, column);
        // Each setText notifies the model and schedules a repaint, so unchanged texts are left
        // alone.
        if (cell->text() != text)
            cell->setText(text);
    }
}
