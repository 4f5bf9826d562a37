/*
 * Walks Qt's top-level widgets, picks out the rt::Window ones with qobject_cast and closes them
 * through rt::Close, running pending events afterwards.
 */
#include "support/windows.h"

#include <QApplication>
#include <QPointer>

namespace testsupport {

QList<rt::Window *> openWindows()
{
    QList<rt::Window *> list;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *win = qobject_cast<rt::Window *>(w); win && win->IsOpen() && win->isVisible())
            list << win;
    return list;
}

void closeAllWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *win = qobject_cast<rt::Window *>(w); win && win->IsOpen())
            rt::Close(win);
    QCoreApplication::processEvents();
    // processEvents leaves DeferredDelete events alone, so windows handed to deleteLater would
    // outlive the test without this call; the null receiver covers all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void closeSheets(rt::MdiFrame &frame)
{
    for (rt::Window *sheet : frame.sheets())
        rt::Close(sheet);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *win = qobject_cast<rt::Window *>(w); win && win != &frame && win->IsOpen())
            rt::Close(win);
    QCoreApplication::processEvents();
}

} // namespace testsupport
