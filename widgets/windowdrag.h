#pragma once

#include <QPoint>
#include <QWidget>

// Dragging a frameless window with the mouse: the point grabbed stays under
// the cursor. The window decides what starts and ends a drag (a press on its
// title bar, or anywhere on it); this keeps where it was grabbed.
class WindowDrag
{
public:
    // offset: the grabbed point, relative to the window's top-left corner.
    void grab(QPoint offset)
    {
        grabOffset = offset;
        grabbed = true;
    }
    void release() { grabbed = false; }
    // Moves the window so the grabbed point is at the cursor; nothing when not grabbed.
    void follow(QWidget *window, QPoint globalCursor) const
    {
        if (grabbed)
            window->move(globalCursor - grabOffset);
    }

private:
    QPoint grabOffset;
    bool grabbed = false;
};
