#pragma once

// Choosing a time span on the plots with the mouse: Shift and a drag along
// the time axis of either plot marks the span on every plot. Without Shift
// the plots zoom and drag as before; a Shift-click without a drag clears
// the span.

#include <QList>
#include <QObject>

class QCustomPlot;
class QCPItemRect;
class QMouseEvent;

class SpanSelector : public QObject
{
    Q_OBJECT
public:
    SpanSelector(const QList<QCustomPlot *> &plots, QObject *parent = nullptr);

    bool hasSpan() const { return chosen; }
    double from() const { return spanFrom; }
    double to() const { return spanTo; }
    // Marks [from, to] as if dragged.
    void choose(double from, double to);
    void clear();

signals:
    void spanChosen(double from, double to);
    void spanCleared();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mousePress(QCustomPlot *plot, QMouseEvent *event);
    void mark(double from, double to);
    void redraw();

    QList<QCustomPlot *> plots;
    QList<QCPItemRect *> marks;
    QCustomPlot *dragPlot = nullptr;
    int anchorPixel = 0;
    double anchor = 0;
    bool chosen = false;
    double spanFrom = 0;
    double spanTo = 0;
};
