/*
 * Builds the main frame and keeps a background sheet fitted to its client area. onResize opens the
 * sheet when there is none and then sizes it, while setpicture changes the picture of a sheet
 * already open; both work from the same stored name and mode.
 */
#include "startup/window_picture_mdi.h"

#include "startup/menu_main.h"
#include "startup/settings.h"

#include <QMdiArea>

namespace startup {

QString frameTitle()
{
    return QStringLiteral("Pennadex") + QString(24, u'-') + webAddress();
}

window_picture_mdi::window_picture_mdi()
{
    setWindowTitle(frameTitle());
    Move(823, 360);
    Resize(2519, 1576);
    SetMaximized(true);
    m_menu = new menu_main(this);
}

window_picture_mdi::~window_picture_mdi() = default;

void window_picture_mdi::onOpen()
{
    SetMicroHelp(webAddress());
}

void window_picture_mdi::setpicture(const QString &as_picture, bool as_isfullscreen)
{
    // Stored before the sheet is looked up, so that with no sheet open the values wait for the
    // onResize that creates it.
    mdipicturename = as_picture;
    mdiisfullscreen = as_isfullscreen;
    if (window_picture *sheet = mdipicture.get()) {
        sheet->init(mdipicturename, mdiisfullscreen);
        // Sized to the client area: the frame's outer size would cut the stretched picture's edges.
        const QSize client = rt::pixelsToUnits(mdiArea()->size());
        sheet->Resize(client.width(), client.height());
    }
}

void window_picture_mdi::onResize(int, int newwidth, int newheight)
{
    if (!mdipicture) {
        rt::OpenSheet(mdipicture, this);
        if (window_picture *sheet = mdipicture.get()) {
            sheet->init(mdipicturename, mdiisfullscreen);
            sheet->SetX(0);
            sheet->SetY(0);
        }
    }
    if (window_picture *sheet = mdipicture.get())
        sheet->Resize(newwidth, newheight);
}

} // namespace startup
