/*
 * Paints its own text so the label can be squeezed: the width it reports as minimum is zero, and
 * paintEvent elides the text in the middle to whatever room it gets.
 */
#include "elidinglabel.h"

#include <QPainter>
#include <QStyle>

ElidingLabel::ElidingLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);   // names from files are not markup
}

QSize ElidingLabel::minimumSizeHint() const
{
    // Zero width lets layouts shrink it to nothing; the height stays that of one line.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    // Margins come off each side here because this paintEvent replaces QLabel's own text drawing,
    // which would otherwise apply them.
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}
