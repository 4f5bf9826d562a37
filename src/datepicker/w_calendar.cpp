#include "datepicker/w_calendar.h"

#include "platform/controls.h"
#include "platform/events.h"
#include "platform/functions.h"
#include "platform/message.h"
#include "platform/window_frame.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace datepicker {

w_calendar::w_calendar() : rt::Window(rt::WindowKind::Response)
{
    setObjectName(u"w_calendar"_s);
    // No title bar: no control menu, no close box, and it cannot be dragged.
    SetTitleBar(false);
    setWindowFlag(Qt::FramelessWindowHint, true);
    setWindowIcon(rt::Icon(rt::StockIcon::DataIcon));
    Resize(DesignWidth, DesignHeight);

    cb_1 = new QPushButton(u"取消(&C)"_s, this);
    cb_1->setObjectName(u"cb_1"_s);
    rt::Place(cb_1, 1029, 672, 233, 92);
    cb_1->setFont(rt::Font(u"宋体"_s, 9));

    uo_1 = new uo_calendar(this);
    uo_1->move(0, 0);
    // The cancel button sits in the control's bottom strip, beside 确定(&O).
    cb_1->raise();

    Control = {cb_1, uo_1};
    // Tab order: the calendar (10), then the cancel button (20).
    setTabOrder(uo_1->pb_ddlb, cb_1);

    connect(cb_1, &QPushButton::clicked, this, [this] { rt::Close(this); });
}

rt::Window *w_calendar::wf_getparentwin(rt::Window *v_win)
{
    rt::Window *lw_parent = v_win;
    if (!rt::IsValid(v_win))
        return v_win;

    rt::Window *lw_frame = lw_parent;
    bool lb_frame = false;
    while (rt::IsValid(lw_frame)) {
        if (lw_frame->WindowType() == rt::WindowKind::Mdi || lw_frame->WindowType() == rt::WindowKind::MdiHelp) {
            lb_frame = true;
            break;
        }
        lw_frame = lw_frame->ParentWindow();
    }

    if (lb_frame) {
        if (lw_parent->WindowType() == rt::WindowKind::Child) {
            lw_parent = lw_frame;
        } else if (auto *frame = qobject_cast<rt::MdiFrame *>(lw_frame)) {
            for (rt::Window *lw_sheet = frame->GetFirstSheet(); lw_sheet; lw_sheet = frame->GetNextSheet(lw_sheet)) {
                if (lw_sheet == lw_parent) {
                    lw_parent = lw_frame;
                    break;
                }
            }
        }
    } else if (lw_parent->WindowType() == rt::WindowKind::Child) {
        rt::Window *lw_childparent = lw_parent->ParentWindow();
        if (rt::IsValid(lw_childparent))
            lw_parent = lw_childparent;
    }
    return lw_parent;
}

void w_calendar::onOpen()
{
    Hide();

    // Still at 0, 0: the pointer measured from here is the pointer on the screen.
    int li_x = wf_getparentwin(this)->PointerX();
    int li_y = wf_getparentwin(this)->PointerY() + 20;

    rt::Environment le_env;
    rt::GetEnvironment(le_env);
    // Strict tests: a picker that would end exactly at the screen's edge stays where it is.
    if (li_x + DesignWidth > rt::PixelsToUnits(le_env.ScreenWidth, rt::XPixelsToUnits))
        li_x = li_x - DesignWidth;
    if (li_y + DesignHeight > rt::PixelsToUnits(le_env.ScreenHeight, rt::YPixelsToUnits))
        li_y = li_y - DesignHeight;
    Move(li_x, li_y);

    const QString s = rt::Message.StringParm;
    if (rt::Len(s).value_or(0) > 10) {
        uo_1->init_cal(rt::Date(rt::Left(s, 10)));
        uo_1->set_date_format(u"yyyy-mm-dd"_s);
        uo_1->em_time->SetText(rt::String(rt::Value(rt::Time(rt::Right(s, 8)))));
    } else {
        uo_1->init_cal(rt::Date(s));
        uo_1->set_date_format(u"yyyy-mm-dd"_s);
        uo_1->em_time->setVisible(false);
        uo_1->st_time->setVisible(false);
        uo_1->st_nowtime->setVisible(false);
    }

    // The focus goes by tab order: the calendar, and inside it the month grid.
    uo_1->dw_cal->setFocus();
    Show();
}

void w_calendar::onTimer()
{
    uo_1->st_nowtime->setText(uo_calendar::ClockText());
}

void w_calendar::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // 取消(&C) is the window's cancel button.
        cb_1->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused button takes Enter itself; anywhere else Enter presses the default button 确定(&O).
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        else
            uo_1->pb_ok->click();
        return;
    default:
        rt::Window::keyPressEvent(event);
    }
}

} // namespace datepicker
