/*
 * Builds the tooltip of a connection label from its driver's link-health counts, one count per
 * line. It rebuilds the tooltip on each ToolTip event, just before the label itself shows it.
 */
#include "linkhealthtip.h"

#include "modbusdriver.h"

#include <QEvent>
#include <QStringList>
#include <QWidget>

namespace {

QString roundTrip(double ms)
{
    // A negative round trip means none was measured yet and reads as the translated "none" text.
    return ms < 0 ? LinkHealthTip::tr("无") : LinkHealthTip::tr("%1 ms").arg(ms, 0, 'f', 1);
}

} // namespace

LinkHealthTip::LinkHealthTip(QWidget *label, const ModbusDriver *driver)
    : QObject(label), label(label), driver(driver)
{
    // The label is also the parent, so this filter lives exactly as long as the label it watches.
    label->installEventFilter(this);
}

QString LinkHealthTip::text(const LinkHealthCounts &c, int timeoutsInLastMinute)
{
    return QStringList{tr("通信状况（自连接以来）"),
                       tr("事务：%1").arg(c.transactions),
                       tr("超时：%1（最近一分钟%2次）").arg(c.timeouts).arg(timeoutsInLastMinute),
                       tr("异常回复：%1").arg(c.malformed),
                       tr("丢弃的过期回复：%1").arg(c.staleDropped),
                       tr("忙碌拒绝：%1").arg(c.busyRefusals),
                       tr("往返时间：最近%1，最长%2").arg(roundTrip(c.lastRoundTripMs), roundTrip(c.worstRoundTripMs))}
        .join(QLatin1Char('\n'));
}

bool LinkHealthTip::eventFilter(QObject *watched, QEvent *event)
{
    // The text is set first and the event is not consumed, so the label shows the fresh counts.
    if (watched == label && event->type() == QEvent::ToolTip)
        label->setToolTip(text(driver->linkHealth(), driver->timeoutsInLastMinute()));
    return QObject::eventFilter(watched, event);   // the label shows it
}
