#pragma once

#include "platform/controls.h"
#include "platform/window.h"

namespace startup {

// The background sheet: a disabled sheet without border or title bar that carries one picture,
// stretched over the sheet or centred at its natural size.
class window_picture : public rt::Window
{
    Q_OBJECT
public:
    window_picture();

    void init(const QString &as_picture, bool as_isfullscreen);

    rt::Picture *p_1 = nullptr;
    bool isfullscreen = false;
    int oldwidth = 0;    // natural size of the picture, window units
    int oldheight = 0;

protected:
    void onOpen() override;
    void onResize(int sizetype, int newwidth, int newheight) override;
};

} // namespace startup
