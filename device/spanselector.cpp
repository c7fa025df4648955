/*
 * Puts one hidden QCPItemRect on each plot and filters the plots' mouse events. A Shift and
 * left-button press inside the axis rect records the anchor time and pixel and claims the drag for
 * that plot. Each move then redraws the marks on every plot from the anchor to the cursor. On
 * release, a movement shorter than ClickPixels clears the span and a longer one chooses it. The
 * press, moves and release of a claimed drag are consumed, so the plot's own zoom and drag never
 * see them.
 */
#include "spanselector.h"

#include <qcustomplot.h>

#include <QMouseEvent>

#include <algorithm>

namespace {
// A drag shorter than this many pixels is a click.
constexpr int ClickPixels = 3;

double timeAt(QCustomPlot *plot, const QPoint &pos)
{
    return plot->xAxis->pixelToCoord(pos.x());
}
} // namespace

SpanSelector::SpanSelector(const QList<QCustomPlot *> &plots, QObject *parent) : QObject(parent), plots(plots)
{
    for (QCustomPlot *plot : plots) {
        // Full height of the plot, the span's times across.
        auto *rect = new QCPItemRect(plot);
        rect->setSelectable(false);
        // A y ratio from 0 to 1 spans the axis rect's full height whatever the value range, while
        // x stays in plot coordinates so the rect follows the time zoom.
        rect->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
        rect->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
        rect->setPen(QPen(QColor(255, 255, 255, 180), 1, Qt::DashLine));
        rect->setBrush(QColor(255, 255, 255, 40));
        rect->setVisible(false);
        marks << rect;
        plot->installEventFilter(this);
    }
}

void SpanSelector::choose(double from, double to)
{
    chosen = true;
    // Stores the ends in order, whichever way the drag went.
    spanFrom = qMin(from, to);
    spanTo = qMax(from, to);
    mark(spanFrom, spanTo);
    redraw();
    emit spanChosen(spanFrom, spanTo);
}

void SpanSelector::clear()
{
    // spanCleared is emitted only when a span existed. Clearing also ends any drag in progress.
    const bool had = chosen;
    chosen = false;
    dragPlot = nullptr;
    for (QCPItemRect *rect : qAsConst(marks))
        rect->setVisible(false);
    redraw();
    if (had)
        emit spanCleared();
}

bool SpanSelector::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    // Found by address, not cast: a plot being destroyed still sends events
    // through its filters, when it is no longer a QCustomPlot.
    const auto at = std::find(plots.cbegin(), plots.cend(), watched);
    if (at == plots.cend())
        return false;
    QCustomPlot *plot = *at;
    switch (type) {
    case QEvent::MouseButtonPress:
        return mousePress(plot, static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        // Moves over plots other than the dragging one pass through, so ordinary drags still pan.
        if (plot != dragPlot)
            return false;
        mark(anchor, timeAt(plot, static_cast<QMouseEvent *>(event)->pos()));
        redraw();
        return true;
    case QEvent::MouseButtonRelease: {
        if (plot != dragPlot)
            return false;
        dragPlot = nullptr;
        const QPoint pos = static_cast<QMouseEvent *>(event)->pos();
        // Only the horizontal distance counts: a press at x 100 and a release at x 102 is 2
        // pixels, below 3, so it counts as a click and clears the span.
        if (qAbs(pos.x() - anchorPixel) < ClickPixels)
            clear();
        else
            choose(anchor, timeAt(plot, pos));
        return true;
    }
    default:
        return false;
    }
}

bool SpanSelector::mousePress(QCustomPlot *plot, QMouseEvent *event)
{
    // Unclaimed presses return false so that the plot handles them itself.
    if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ShiftModifier)
        || !plot->axisRect()->rect().contains(event->pos()))
        return false;
    dragPlot = plot;
    anchorPixel = event->pos().x();
    anchor = timeAt(plot, event->pos());
    mark(anchor, anchor);
    redraw();
    return true;
}

void SpanSelector::mark(double from, double to)
{
    for (QCPItemRect *rect : qAsConst(marks)) {
        rect->topLeft->setCoords(qMin(from, to), 0);
        // Every plot gets the same time span, including the plots not being dragged.
        rect->bottomRight->setCoords(qMax(from, to), 1);
        rect->setVisible(true);
    }
}

void SpanSelector::redraw()
{
    for (QCustomPlot *plot : qAsConst(plots))
        plot->replot(QCustomPlot::rpQueuedReplot);
}
