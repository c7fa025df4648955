/*
 * Draws a two-page A4 PDF into memory. The first page lists the supply, the run and a table of
 * statistics for the whole run and the optional span; the second page holds the voltage and
 * current plots. PageWriter keeps a running y, steps it down after every line, field, table or
 * plot, and collects each text it draws in written. After painting, the collected text of both
 * pages and a Simplified Chinese raw font of the report's font go to preferredCodePoints and
 * rewriteToUnicode, which alter the PDF's bytes before they are returned.
 */
#include "runreport.h"

#include "analysistexts.h"

#include <qcustomplot.h>

#include "tounicode.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QPdfWriter>
#include <QRawFont>

namespace {

// The screen's resolution: the plots lay out and reduce their points as
// they do on screen, and the text stays vector text at any zoom.
constexpr int Dpi = 96;

int mm(double millimetres)
{
    // Converts millimetres to device units at Dpi, rounded to the nearest: 18 mm is 18 / 25.4 * 96
    // + 0.5 = 68.5, so 68.
    return int(millimetres / 25.4 * Dpi + 0.5);
}

QString orDash(const QString &text)
{
    // Empty values print as the shared no-value text.
    return text.isEmpty() ? AnalysisTexts::noValue() : text;
}

QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : AnalysisTexts::noValue();
}

// Lines of text down a page, from a top margin.
class PageWriter
{
public:
    // base is the painter's font at construction, so the no-shaping strategy set in pdf() before
    // this is carried into every size and weight derived from it.
    PageWriter(QCPPainter &painter, int width) : painter(painter), width(width), base(painter.font()) {}

    void title(const QString &text) { line(text, font(16, true), 3); }
    void heading(const QString &text)
    {
        // A heading gets 3 mm of extra space above it.
        y += mm(3);
        line(text, font(11.5, true), 1.5);
    }
    void field(const QString &caption, const QString &value)
    {
        const QFont font = this->font(10);
        const QFontMetrics metrics(font, painter.device());
        painter.setFont(font);
        painter.drawText(QPoint(left, y + metrics.ascent()), caption);
        // Values line up in a single column 38 mm to the right of where the captions start.
        painter.drawText(QPoint(left + mm(38), y + metrics.ascent()), value);
        written += caption + value;
        y += metrics.height() + mm(1);
    }
    // Rows of [caption, columns...], the columns right-aligned.
    void table(const QList<QStringList> &rows)
    {
        const QFont font = this->font(10);
        const QFontMetrics metrics(font, painter.device());
        painter.setFont(font);
        const int captionWidth = mm(45), columnWidth = mm(40), rowHeight = metrics.height() + mm(1.5);
        for (int r = 0; r < rows.size(); ++r) {
            // The header row is dark green with white text, and rows 1, 3, 5 and so on get a light
            // band. The band's width follows the row's cell count: a caption and two columns give
            // 45 + 2 * 40 = 125 mm.
            if (r == 0 || r % 2 == 1)
                painter.fillRect(QRect(left, y, captionWidth + columnWidth * (rows[r].size() - 1), rowHeight),
                                 r == 0 ? QColor(0, 65, 0) : QColor(238, 244, 238));
            painter.setPen(r == 0 ? Qt::white : Qt::black);
            const QStringList &row = rows[r];
            // Texts go into written only for the character lookup, so order and separators do not
            // matter.
            written += row.join(QString());
            painter.drawText(QRect(left + mm(2), y, captionWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, row[0]);
            for (int c = 1; c < row.size(); ++c)
                painter.drawText(QRect(left + captionWidth + columnWidth * (c - 1), y, columnWidth - mm(2), rowHeight),
                                 Qt::AlignRight | Qt::AlignVCenter, row[c]);
            y += rowHeight;
        }
        painter.setPen(Qt::black);
    }
    // The plot as the screen draws it, over the whole of its points.
    void plot(QCustomPlot *plot, int height)
    {
        QCPGraph *graph = plot->graph(0);
        // Keeps the screen's ranges so they can be put back after drawing.
        const QCPRange keys = plot->xAxis->range(), values = plot->yAxis->range();
        bool found = false;
        const QCPRange keyRange = graph->getKeyRange(found);
        // Widens the time axis to all the points. An empty graph, or one whose keys are all equal,
        // keeps the screen's range. The plot must have a graph 0.
        if (found && keyRange.size() > 0)
            plot->xAxis->setRange(keyRange);
        const QCPRange valueRange = graph->getValueRange(found);
        if (found && valueRange.size() > 0)
            plot->yAxis->setRange(valueRange.lower - valueRange.size() / 5, valueRange.upper + valueRange.size() / 5);
        written += plot->xAxis->label() + plot->yAxis->label();
        painter.save();
        painter.translate(left, y);
        plot->toPainter(&painter, width, height);
        painter.restore();
        plot->xAxis->setRange(keys);
        plot->yAxis->setRange(values);
        // Redraws the on-screen plot with its restored ranges on a later event-loop pass.
        plot->replot(QCustomPlot::rpQueuedReplot);
        y += height + mm(4);
    }

    // The 18 mm left margin matches the contentWidth that pdf() computes, and y starts at a 15 mm
    // top margin.
    int left = mm(18);
    int y = mm(15);
    QString written;   // every text drawn, for the PDF's text tables

private:
    QFont font(double points, bool bold = false) const
    {
        QFont f = base;
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }
    void line(const QString &text, const QFont &font, double gapMm)
    {
        const QFontMetrics metrics(font, painter.device());
        painter.setFont(font);
        painter.drawText(QPoint(left, y + metrics.ascent()), text);
        y += metrics.height() + mm(gapMm);
        written += text;
    }

    QCPPainter &painter;
    int width;
    QFont base;
};

} // namespace

QByteArray RunReport::pdf(const RunReportContent &c, QCustomPlot *voltage, QCustomPlot *current)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    // At this resolution one device unit is one screen pixel, so mm() and the plots' pixel sizes
    // hold on paper.
    writer.setResolution(Dpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // With zero page margins, the writer's origin is the paper's corner, and PageWriter's left and
    // y act as the margins.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("KLV2400"));
    writer.setTitle(tr("运行报告"));
    QCPPainter painter;
    // Any drawing failure returns an empty array.
    if (!painter.begin(&writer))
        return QByteArray();
    // These are the painter modes for vector export.
    painter.setModes(QCPPainter::pmVectorized | QCPPainter::pmNoCaching | QCPPainter::pmNonCosmetic);
    // No ligatures: "fi" must come out of the PDF as two letters.
    QFont font = painter.font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    painter.setFont(font);
    // Takes the 18 mm margin from both sides of the page.
    const int contentWidth = writer.width() - 2 * mm(18);

    PageWriter page(painter, contentWidth);
    page.title(tr("KLV2400 运行报告"));
    page.field(tr("生成时间："), timeText(QDateTime::currentDateTime()));
    page.heading(tr("电源"));
    page.field(tr("地址："), orDash(c.ip));
    page.field(tr("型号："), orDash(c.model));
    page.field(tr("规格："), orDash(c.rating));
    page.field(tr("量程："), orDash(c.ranges));
    page.heading(c.imported ? tr("导入的运行") : tr("本次运行"));
    page.field(tr("开始时间："), timeText(c.start));
    page.field(tr("结束时间："), c.running ? tr("运行中") : timeText(c.end));
    page.field(tr("测试功能："), orDash(c.testFunction));
    for (const auto &setting : c.settings)
        page.field(setting.first, setting.second);
    page.field(tr("样本数："), QString::number(c.whole.samples));
    page.field(tr("数据文件："), c.historyFile.isEmpty() ? tr("无") : c.historyFile);
    page.heading(tr("统计"));
    // The header row has an empty corner cell, then the whole-run column, then a span column only
    // when a span exists.
    QList<QStringList> rows{{QString(), tr("整段")}};
    if (c.hasSpan)
        rows[0] << tr("区间 %1 至 %2").arg(AnalysisTexts::seconds(c.spanFrom), AnalysisTexts::seconds(c.spanTo));
    // Adds one row per AnalysisTexts field, with the whole run's text followed by the span's.
    for (int f = 0; f < AnalysisTexts::FieldCount; ++f) {
        const auto field = AnalysisTexts::Field(f);
        rows << QStringList{AnalysisTexts::label(field), AnalysisTexts::text(c.whole, field)};
        if (c.hasSpan)
            rows.last() << AnalysisTexts::text(c.span, field);
    }
    page.table(rows);

    if (!writer.newPage())
        return QByteArray();
    // A new PageWriter starts the second page back at the top margin.
    PageWriter plots(painter, contentWidth);
    plots.heading(tr("电压曲线"));
    plots.plot(voltage, mm(115));
    plots.heading(tr("电流曲线"));
    plots.plot(current, mm(115));
    if (!painter.end())
        return QByteArray();
    // The Chinese texts' own characters in the PDF's text tables, not the
    // radicals that share their glyphs.
    QByteArray bytes = out.data();
    // Uses the text of both pages, since each PageWriter collected only its own.
    rewriteToUnicode(bytes, preferredCodePoints(page.written + plots.written,
                                                QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese)));
    return bytes;
}
