#pragma once

// The link-health counts of a page's driver as the tooltip of its
// connection label: made when the tooltip is asked for, so it is current
// even while the link fails and no echo arrives, and in the language shown.

#include <QObject>
#include <QString>

struct LinkHealthCounts;
class ModbusDriver;
class QWidget;

class LinkHealthTip : public QObject
{
    Q_OBJECT
public:
    // Watches label and is owned by it.
    LinkHealthTip(QWidget *label, const ModbusDriver *driver);

    static QString text(const LinkHealthCounts &counts, int timeoutsInLastMinute);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *label;
    const ModbusDriver *driver;
};
