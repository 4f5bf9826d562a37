/*
 * Lays out one picture on a sheet that takes no input. init records the picture's natural size and
 * the display mode, and onResize uses them to stretch the picture over the sheet or to centre it.
 */
#include "startup/window_picture.h"

namespace startup {

window_picture::window_picture() : rt::Window(rt::WindowKind::Popup)
{
    SetTitleBar(false);
    setEnabled(false);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    Move(823, 360);
    Resize(2016, 1208);
    p_1 = new rt::Picture(this, "p_1", 0, 0, 1458, 988);
    p_1->setEnabled(false);
    p_1->setFocusPolicy(Qt::NoFocus);
}

void window_picture::onOpen()
{
    isfullscreen = true;
    oldheight = p_1->Height();
    oldwidth = p_1->Width();
}

void window_picture::init(const QString &as_picture, bool as_isfullscreen)
{
    isfullscreen = as_isfullscreen;
    p_1->SetOriginalSize(true);
    p_1->SetPictureName(as_picture);
    // Measured while original size is on, because onResize later gives the control other sizes and
    // the natural one could not be read back.
    oldheight = p_1->Height();
    oldwidth = p_1->Width();
    p_1->SetOriginalSize(false);
    Resize(Width(), Height());
}

void window_picture::onResize(int, int newwidth, int newheight)
{
    // Painting waits until the picture stands in its new place, so each layout is painted once.
    p_1->SetRedraw(false);
    if (isfullscreen) {
        p_1->SetX(0);
        p_1->SetY(0);
        p_1->Resize(newwidth, newheight);
    } else {
        p_1->Resize(oldwidth, oldheight);
        // A sheet 2000 wide and a picture 1458 wide give 542 * 0.5 = 271; a sheet narrower than
        // the picture gives a negative offset, which becomes 0.
        int ax = int((newwidth - oldwidth) * 0.5);
        if (ax < 0)
            ax = 0;
        int ay = int((newheight - oldheight) * 0.5);
        if (ay < 0)
            ay = 0;
        p_1->SetX(ax);
        p_1->SetY(ay);
    }
    p_1->SetRedraw(true);
}

} // namespace startup
