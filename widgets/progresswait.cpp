/*
 * Animates a busy indicator in one of seven styles. A timer started in the constructor calls
 * updateValue every m_interval ms, which steps m_currentValue through 0..m_maxValue and repaints.
 * paintEvent maps the widget onto a centred 200 by 200 square and hands the painter to the draw
 * function of m_barStyle. The percentage text is separate state: onChangeValue sets percentValue,
 * drawn on top only while m_showPercent holds. The double-circle style keeps its own radii,
 * advanced in each paint and reset by resizeEvent.
 */
#include "progresswait.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QtMath>

namespace {

// Turns the degree angles below into the radians qCos and qSin take.
const double degToRad = 0.017453292519943295;

// Tail alphas fade towards 0 but never below the faintest visible level.
int visibleAlpha(int alpha)
{
    // For example 0 becomes 30 and 300 becomes 255.
    return qBound(30, alpha, 255);
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

} // namespace

// Defaults give 11 positions (0 to 10) at 100 ms each, so one cycle takes 1.1 s.
ProgressWait::ProgressWait(QWidget *parent)
    : QWidget(parent),
      m_clockWise(true),
      m_showPercent(true),
      m_currentValue(0),
      m_maxValue(10),
      m_interval(100),
      m_barStyle(BarStyle_Line),
      m_background(255, 255, 255),
      m_foreground(50, 60, 255),
      m_textColor(50, 60, 255),
      percentValue(0)
{
    // The double-circle radii must hold values before the first paint, whatever the style.
    resetDoubleCircle();

    timer = new QTimer(this);
    timer->setInterval(m_interval);
    connect(timer, &QTimer::timeout, this, &ProgressWait::updateValue);
    // The animation runs from construction; no call is needed to start it.
    timer->start();

    setFont(QFont("Arial", 8));
}

ProgressWait::~ProgressWait()
{
    if (timer->isActive())
        timer->stop();
}

QSize ProgressWait::sizeHint() const
{
    return QSize(100, 100);
}

QSize ProgressWait::minimumSizeHint() const
{
    return QSize(20, 20);
}

// Counts 0 up to m_maxValue inclusive, then wraps: with a maximum of 10 the positions are 0, 1, …,
// 10, 0.
void ProgressWait::updateValue()
{
    if (m_currentValue < m_maxValue)
        ++m_currentValue;
    else
        m_currentValue = 0;
    update();
}

// Only the drawn percentage changes; the spinning keeps its own timer and does not read this
// value.
void ProgressWait::onChangeValue(int value)
{
    percentValue = value;
    update();
}

void ProgressWait::setClockWise(bool clockWise)
{
    if (m_clockWise == clockWise)
        return;
    m_clockWise = clockWise;
    update();
}

void ProgressWait::setShowPercent(bool showPercent)
{
    if (m_showPercent == showPercent)
        return;
    m_showPercent = showPercent;
    update();
}

// Not clamped: a value at or above m_maxValue is reset to 0 on the next tick.
void ProgressWait::setCurrentValue(int currentValue)
{
    if (m_currentValue == currentValue)
        return;
    m_currentValue = currentValue;
    update();
}

void ProgressWait::setMaxValue(int maxValue)
{
    // Below 1 the step angles become infinite or divide by zero.
    if (maxValue < 1 || m_maxValue == maxValue)
        return;
    // Resetting the position keeps it within the new range.
    m_maxValue = maxValue;
    m_currentValue = 0;
    update();
}

void ProgressWait::setInterval(int interval)
{
    // A timer cannot run with a negative period.
    if (interval < 0 || m_interval == interval)
        return;
    m_interval = interval;
    timer->setInterval(interval);
    update();
}

void ProgressWait::setBarStyle(BarStyle barStyle)
{
    if (m_barStyle == barStyle)
        return;
    m_barStyle = barStyle;
    update();
}

void ProgressWait::setBackground(const QColor &background)
{
    if (m_background == background)
        return;
    m_background = background;
    update();
}

void ProgressWait::setForeground(const QColor &foreground)
{
    if (m_foreground == foreground)
        return;
    m_foreground = foreground;
    update();
}

void ProgressWait::setTextColor(const QColor &textColor)
{
    if (m_textColor == textColor)
        return;
    m_textColor = textColor;
    update();
}

void ProgressWait::resizeEvent(QResizeEvent *event)
{
    // Only this style keeps size-independent state that a restart should clear.
    if (m_barStyle == BarStyle_DoubleCircle)
        resetDoubleCircle();
    QWidget::resizeEvent(event);
}

void ProgressWait::paintEvent(QPaintEvent *)
{
    // Everything is drawn in a logical square from -100 to 100 centred in the widget; a 300×100
    // widget gives side 100, scale 0.5, centre (150, 50).
    const int side = qMin(width(), height());
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.translate(width() / 2, height() / 2);
    painter.scale(side / 200.0, side / 200.0);

    switch (m_barStyle) {
    case BarStyle_Arc: drawArc(&painter); break;
    case BarStyle_RoundCircle: drawRoundCircle(&painter); break;
    case BarStyle_Pie: drawPie(&painter); break;
    case BarStyle_Line: drawLine(&painter); break;
    case BarStyle_Ring: drawRing(&painter); break;
    case BarStyle_SingleCircle: drawSingleCircle(&painter); break;
    case BarStyle_DoubleCircle: drawDoubleCircle(&painter); break;
    }

    if (m_showPercent)
        drawValue(&painter);
}

int ProgressWait::stepAngle() const
{
    // Integer division comes first: with a maximum of 10, 360 / 11 is 32, so position 10 is at
    // 320°.
    return (360 / (m_maxValue + 1)) * m_currentValue;
}

void ProgressWait::resetDoubleCircle()
{
    leftRadius = 20;
    rightRadius = 40;
    minRadius = 20;
    maxRadius = 40;
    radiusStep = 6;
    leftIncrease = true;
    rightIncrease = false;
}

void ProgressWait::drawArc(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);

    // Negated because positive angles in Qt's arcs turn counter-clockwise; the y values below are
    // negated for the same convention.
    const double theta = m_clockWise ? -stepAngle() : stepAngle();
    const double theta2 = theta + 180;
    const double cx1 = 49 * qCos(theta * degToRad);
    const double cy1 = -49 * qSin(theta * degToRad);
    const double cx2 = 49 * qCos(theta2 * degToRad);
    const double cy2 = -49 * qSin(theta2 * degToRad);
    const QPointF start(99 * qCos(theta * degToRad), -99 * qSin(theta * degToRad));
    const QRectF outer(-99, -99, 198, 198);
    const QRectF small1(cx1 - 49, cy1 - 49, 98, 98);
    const QRectF small2(cx2 - 49, cy2 - 49, 98, 98);

    // The two halves share the S-curve through both small circles.
    for (const double firstSweep : {180.0, -180.0}) {
        QPainterPath path;
        path.moveTo(start);
        path.arcTo(outer, theta, firstSweep);
        path.arcTo(small2, theta2, 180);
        path.arcTo(small1, theta2, -180);
        painter->setBrush(firstSweep > 0 ? m_foreground : m_background);
        painter->drawPath(path);
    }

    // Dots of radius 16 in the opposite colour sit at the centres of the two small circles.
    painter->setBrush(m_foreground);
    painter->drawEllipse(QRectF(cx1 - 16, cy1 - 16, 32, 32));
    painter->setBrush(m_background);
    painter->drawEllipse(QRectF(cx2 - 16, cy2 - 16, 32, 32));

    painter->restore();
}

void ProgressWait::drawRoundCircle(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);

    // With a maximum of 10 the step is 36° and dot i sits at (m_currentValue + i) × 36° on radius
    // 82.5, so the ring rotates one dot per tick.
    const double step = (m_clockWise ? 360.0 : -360.0) / m_maxValue;
    for (int i = 0; i < m_maxValue; ++i) {
        const double angle = (m_currentValue + i) * step * degToRad;
        const double x = 82.5 * qCos(angle);
        const double y = 82.5 * qSin(angle);
        // Dot 0 gets 0, raised to 30; dot 9 of 10 gets 229.
        const int alpha = visibleAlpha(int(double(i) / m_maxValue * 255));
        painter->setBrush(withAlpha(m_foreground, alpha));
        painter->drawEllipse(int(x - 16), int(y - 16), 32, 32);
    }

    painter->restore();
}

void ProgressWait::drawPie(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);

    const QRect rect(-99, -99, 198, 198);
    painter->setBrush(m_background);
    painter->drawEllipse(rect);

    const int startAngle = stepAngle() * 16;
    painter->setBrush(m_foreground);
    // Angles here are in sixteenths of a degree: 960 is a 60° wedge starting at the step angle.
    painter->drawPie(rect, m_clockWise ? -startAngle : startAngle, 960);

    painter->restore();
}

void ProgressWait::drawLine(QPainter *painter)
{
    painter->save();
    painter->setBrush(Qt::NoBrush);
    QPen pen;
    pen.setWidth(10);
    pen.setCapStyle(Qt::RoundCap);

    const double step = (m_clockWise ? 360.0 : -360.0) / m_maxValue;
    // Draws m_maxValue + 1 strokes, rotating the painter by one step after each.
    for (int i = 0; i <= m_maxValue; ++i) {
        // Negative differences wrap by 255: with position 3 of 10, stroke 4 gets −25 + 255 = 230,
        // stroke 3 gets 0, raised to 30.
        int alpha = int(double(m_currentValue - i) / m_maxValue * 255);
        if (alpha < 0)
            alpha += 255;
        pen.setColor(withAlpha(m_foreground, visibleAlpha(alpha)));
        painter->setPen(pen);
        painter->drawLine(0, 50, 0, 95);
        painter->rotate(step);
    }

    painter->restore();
}

void ProgressWait::drawRing(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);

    const QRectF rect(-99, -99, 198, 198);
    QPainterPath inner;
    // Removing a circle of radius 69 leaves a ring 30 units thick.
    inner.addEllipse(rect.adjusted(30, 30, -30, -30));

    const int angle = stepAngle();
    QPainterPath pathA;
    pathA.moveTo(0, 0);
    pathA.arcTo(rect, m_clockWise ? -angle : angle, 90);
    painter->setBrush(m_foreground);
    painter->drawPath(pathA.subtracted(inner));

    QPainterPath pathB;
    pathB.moveTo(0, 0);
    // Starts where the 90° foreground quarter ends, in either direction, and fills the other 270°
    // with the background.
    pathB.arcTo(rect, m_clockWise ? -(angle - 90) : angle + 90, 270);
    painter->setBrush(m_background);
    painter->drawPath(pathB.subtracted(inner));

    painter->restore();
}

void ProgressWait::drawSingleCircle(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);

    // Radius grows 10 per step: at 10 of 10 it reaches 100 and covers the logical square.
    const int radius = m_currentValue * 10;
    painter->setBrush(m_foreground);
    painter->drawEllipse(QPoint(0, 0), radius, radius);

    painter->restore();
}

// Any repaint, such as an expose or resize, also moves the circles. Radii bounce by 6 and can pass
// a bound by one step: the left runs 26, 32, 38, 44, 38 …, 20, 26; the right falls from 40 to 34,
// 28, 22, 16, then climbs.
void ProgressWait::drawDoubleCircle(QPainter *painter)
{
    // Advances on every paint, not only on timer ticks.
    if (leftRadius <= minRadius)
        leftIncrease = true;
    else if (leftRadius >= maxRadius)
        leftIncrease = false;
    if (rightRadius <= minRadius)
        rightIncrease = true;
    else if (rightRadius >= maxRadius)
        rightIncrease = false;
    leftRadius += leftIncrease ? radiusStep : -radiusStep;
    rightRadius += rightIncrease ? radiusStep : -radiusStep;

    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_foreground);
    painter->drawEllipse(QPoint(-50, 0), leftRadius, leftRadius);
    painter->setBrush(m_background);
    painter->drawEllipse(QPoint(50, 0), rightRadius, rightRadius);
    painter->restore();
}

void ProgressWait::drawValue(QPainter *painter)
{
    painter->save();

    // The application's default font, not the widget's Arial 8 pt: a
    // painter fills every property a font leaves unset from the widget's
    // font, so all of them are marked as set.
    QFont font;
    font.resolve(QFont::AllPropertiesResolved);
    // 40 logical pixels, scaled with the square, so the text grows with the widget.
    font.setPixelSize(40);
    font.setWeight(QFont::Bold);
    painter->setFont(font);
    painter->setPen(m_textColor);
    painter->drawText(QRect(-100, -100, 200, 200), Qt::AlignCenter,
                      QString("%1%").arg(percentValue));

    painter->restore();
}
