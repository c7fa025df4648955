/*
 * Makes the dialog frameless and filters the handle's mouse events. Press, move and release drive
 * a WindowDrag that moves the dialog, and a double-click is passed on as titleDoubleClicked. The
 * filter is parented to the dialog, so it is deleted with it.
 */
#include "dialogmovingfilter.h"

#include <QDialog>
#include <QMouseEvent>

DialogMovingFilter::DialogMovingFilter(QDialog *dialog, QWidget *handle)
    : QObject(), dialog(dialog), handle(handle)
{
    dialog->setWindowFlags(Qt::FramelessWindowHint);
    setParent(dialog);
    handle->installEventFilter(this);
}

bool DialogMovingFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == handle) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The handle sits at the dialog's top-left corner, so its
            // coordinates are the dialog's.
            drag.grab(static_cast<QMouseEvent *>(event)->pos());
            break;
        case QEvent::MouseButtonRelease:
            drag.release();
            break;
        case QEvent::MouseButtonDblClick:
            emit titleDoubleClicked();
            break;
        case QEvent::MouseMove:
            drag.follow(dialog, static_cast<QMouseEvent *>(event)->globalPos());
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the handle still receives every event after it is observed
    // here.
    return QObject::eventFilter(watched, event);
}
