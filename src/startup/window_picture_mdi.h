#pragma once

#include "platform/window_frame.h"
#include "startup/window_picture.h"

namespace startup {

class menu_main;

// The frame: menu, client area of sheets with the background sheet behind them all, status line.
class window_picture_mdi : public rt::MdiFrame
{
    Q_OBJECT
public:
    window_picture_mdi();
    ~window_picture_mdi() override;

    void setpicture(const QString &as_picture, bool as_isfullscreen);

    rt::WindowVar<window_picture> mdipicture;
    QString mdipicturename;
    bool mdiisfullscreen = false;
    menu_main *MenuID() const { return m_menu; }

protected:
    void onOpen() override;
    void onResize(int sizetype, int newwidth, int newheight) override;

private:
    menu_main *m_menu = nullptr;
};

// The frame's title: the product, 24 hyphens and the maker's web address.
QString frameTitle();

} // namespace startup

namespace win {
inline rt::WindowVar<startup::window_picture_mdi> window_picture_mdi;
}
