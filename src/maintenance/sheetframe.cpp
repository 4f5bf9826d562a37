/*
 * Replaces the window flags of a sheet's MDI frame, then freezes the frame at the size it has at
 * that moment.
 */
#include "maintenance/sheetframe.h"

#include "platform/window.h"

#include <QMdiSubWindow>

namespace maintenance {

void fixSheetFrame(rt::Window *sheet)
{
    QMdiSubWindow *sub = sheet->sheetFrame();
    if (!sub)
        return;
    sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sub->setFixedSize(sub->size());
}

} // namespace maintenance
