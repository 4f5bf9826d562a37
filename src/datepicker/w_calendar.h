#pragma once

// The date picker: a modal pop-up without a title bar that opens at the mouse pointer with a date
// (or a date and time) as text in Message.StringParm and hands the picked day back the same way.
//
//   rt::OpenWithParm(win::w_calendar, u"2011-03-28 10:20:30"_s);
//   const QString picked = rt::Message.StringParm;   // "" nothing picked; after 取消 the text passed in

#include "datepicker/uo_calendar.h"
#include "platform/window.h"

#include <QPushButton>

namespace datepicker {

class w_calendar : public rt::Window
{
    Q_OBJECT

public:
    // The window's size in window units; the placement at the pointer reckons with these.
    static constexpr int DesignWidth = 1394;
    static constexpr int DesignHeight = 804;

    w_calendar();

    // Controls in creation order (the order of Control).
    QPushButton *cb_1;
    uo_calendar *uo_1;
    QList<QWidget *> Control;

    // The window from which a window's pointer position is measured: a sheet's or a child's frame,
    // a frameless child's parent, any other window itself.
    static rt::Window *wf_getparentwin(rt::Window *v_win);

protected:
    void onOpen() override;
    void onTimer() override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace datepicker

namespace win {
inline rt::WindowVar<datepicker::w_calendar> w_calendar;
}
