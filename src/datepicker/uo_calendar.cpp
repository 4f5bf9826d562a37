#include "datepicker/uo_calendar.h"

#include "platform/controls.h"
#include "platform/events.h"
#include "platform/functions.h"
#include "platform/messagebox.h"
#include "platform/units.h"
#include "platform/window.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace datepicker {

namespace {

QFont arial(int points, int weight = 400)
{
    return rt::Font(u"Arial"_s, points, weight);
}

void colour(QWidget *w, QPalette::ColorRole role, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

} // namespace

void ClockLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && clicked)
        clicked();
}

TimeField::TimeField(QWidget *parent) : QTimeEdit(parent)
{
    setDisplayFormat(u"HH:mm:ss"_s);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    lineEdit()->installEventFilter(this);
}

void TimeField::focusInEvent(QFocusEvent *event)
{
    QTimeEdit::focusInEvent(event);
    m_enteredByClick = event->reason() == Qt::MouseFocusReason;
    if (!m_enteredByClick) {
        lineEdit()->deselect();
        lineEdit()->setCursorPosition(0);
    }
}

bool TimeField::eventFilter(QObject *watched, QEvent *event)
{
    // The click that enters the field leaves the caret at its start, wherever it landed.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && m_enteredByClick) {
        m_enteredByClick = false;
        const bool handled = QTimeEdit::eventFilter(watched, event);
        lineEdit()->deselect();
        lineEdit()->setCursorPosition(0);
        return handled;
    }
    return QTimeEdit::eventFilter(watched, event);
}

void TimeField::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && typed.size() == 1 && (typed[0].isDigit() || typed[0] == u':') && typed[0].unicode() < 128) {
        m_enteredByClick = false;
        typeCharacter(typed[0]);
        event->accept();
        return;
    }
    QTimeEdit::keyPressEvent(event);
}

bool TimeField::typeCharacter(QChar c)
{
    QLineEdit *edit = lineEdit();
    QString text = edit->text();
    if (text.size() != 8)
        return false;
    int pos = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (c == u':') {
        // A colon typed moves on to the next section; right after the colon it is the colon itself.
        if (pos == 3 || pos == 6)
            return true;
        const int next = pos < 3 ? 3 : pos < 6 ? 6 : -1;
        if (next < 0)
            return false;
        edit->deselect();
        edit->setCursorPosition(next);
        return true;
    }
    if (pos == 2 || pos == 5)
        ++pos;
    if (pos >= 8)
        return false;
    const int first = pos - pos % 3;
    const int maximum = first == 0 ? 23 : 59;
    const int digit = c.digitValue();
    int caret = pos + 1;
    if (pos == first && digit * 10 > maximum) {
        // A digit no section starts with is the whole section ("3" is 03), and the caret moves on.
        text[first] = u'0';
        text[first + 1] = c;
        caret = first + 2;
    } else {
        text[pos] = c;
        if (QStringView(text).mid(first, 2).toInt() > maximum) {
            // A first digit the old second one does not fit clears it; a second digit no time has is
            // refused.
            if (pos != first)
                return false;
            text[first + 1] = u'0';
        }
    }
    setTime(QTime::fromString(text, u"HH:mm:ss"_s));
    if (caret == 2 || caret == 5)
        ++caret;
    edit->deselect();
    edit->setCursorPosition(caret);
    return true;
}

void TimeField::fitText(const QString &widest)
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    fitFieldFont(this, option, widest);
}

void TimeField::SetText(const QString &text)
{
    const QTime t = rt::Time(text);
    setTime(t.isValid() ? t : QTime(0, 0));
}

uo_calendar::uo_calendar(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"uo_calendar"_s);
    resize(rt::unitsToPixels(QSize(Width, Height)));
    // The control stands on the button-face colour of the window.
    setAutoFillBackground(true);
    colour(this, QPalette::Window, palette().color(QPalette::Button));
    createControls();
    wireEvents();
}

uo_calendar::~uo_calendar() = default;

void uo_calendar::createControls()
{
    const QColor red(255, 0, 0);

    st_nowtime = new ClockLabel(u"当前时间：00:00:00"_s, this);
    st_nowtime->setObjectName(u"st_nowtime"_s);
    rt::Place(st_nowtime, 718, 580, 571, 48);
    st_nowtime->setFont(rt::Font(u"宋体"_s, 9, 700));
    st_nowtime->setAutoFillBackground(true);
    colour(st_nowtime, QPalette::WindowText, red);
    colour(st_nowtime, QPalette::Window, Qt::white);

    em_time = new TimeField(this);
    em_time->setObjectName(u"em_time"_s);
    rt::Place(em_time, 210, 676, 366, 88);
    em_time->setFont(arial(11, 700));
    em_time->fitText(u"00:00:00"_s);

    em_month = new SpinField(2, 1, 12, this);
    em_month->setObjectName(u"em_month"_s);
    rt::Place(em_month, 722, 20, 192, 84);
    em_month->setFont(arial(12, 700));
    em_month->fitText(u"00"_s);
    em_month->SetText(u"12"_s);

    em_year = new SpinField(4, 1900, 2999, this);
    em_year->setObjectName(u"em_year"_s);
    rt::Place(em_year, 375, 20, 265, 84);
    em_year->setFont(arial(12, 700));
    em_year->fitText(u"0000"_s);
    em_year->SetText(QString());

    pb_ok = new QPushButton(u"确定(&O)"_s, this);
    pb_ok->setObjectName(u"pb_ok"_s);
    rt::Place(pb_ok, 677, 676, 251, 88);
    pb_ok->setFont(arial(8));
    pb_ok->setDefault(true);

    // Below the control's lower edge: out of the mouse's reach, still in the tab order.
    pb_ddlb = new QPushButton(this);
    pb_ddlb->setObjectName(u"pb_ddlb"_s);
    rt::Place(pb_ddlb, 1147, 820, 91, 68);
    pb_ddlb->setFont(rt::Font(u"MS Sans Serif"_s, 8));

    dw_cal = new rt::DataWindow(this);
    dw_cal->setObjectName(u"dw_cal"_s);
    rt::Place(dw_cal, 5, 0, 1376, 652);
    dw_cal->setFrameShape(QFrame::Panel);
    dw_cal->setFrameShadow(QFrame::Sunken);
    dw_cal->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dw_cal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dw_cal->SetDataObject(u"d_calendar"_s);

    st_time = new QLabel(u"时间："_s, this);
    st_time->setObjectName(u"st_time"_s);
    rt::Place(st_time, 18, 688, 192, 72);
    st_time->setFont(rt::Font(u"宋体"_s, 10, 700));
    colour(st_time, QPalette::WindowText, red);

    Control = {st_nowtime, em_time, em_month, em_year, pb_ok, pb_ddlb, dw_cal, st_time};
    // The first control lies on top: the fields and the clock over the grid.
    for (auto it = Control.crbegin(); it != Control.crend(); ++it)
        (*it)->raise();

    // Tab order 10 dw_cal, 20 em_year, 30 em_month, 40 pb_ok, 50 em_time and pb_ddlb.
    setTabOrder(dw_cal, em_year);
    setTabOrder(em_year, em_month);
    setTabOrder(em_month, pb_ok);
    setTabOrder(pb_ok, em_time);
    setTabOrder(em_time, pb_ddlb);

    // The clock line's constructor: the time of this moment at once, and the holding window's timer
    // every second from now on.
    st_nowtime->setText(ClockText());
    if (auto *holder = qobject_cast<rt::Window *>(window()))
        holder->Timer(1);
}

void uo_calendar::wireEvents()
{
    st_nowtime->clicked = [this] { st_nowtime_clicked(); };
    em_year->pointerMoved = [this] { em_field_other(em_year); };
    em_month->pointerMoved = [this] { em_field_other(em_month); };
    connect(pb_ok, &QPushButton::clicked, this, [this] { PostClose(); });
    connect(pb_ddlb, &QPushButton::clicked, this, [this] { pb_ddlb_clicked(); });
    dw_cal->clicked = [this](int, int, long, const rt::DwObject &dwo) { return dw_cal_clicked(dwo); };
    dw_cal->doubleclicked = [this](int, int, long, const rt::DwObject &dwo) {
        return dw_cal_doubleclicked(dwo);
    };
    dw_cal->keydown = [this](int, unsigned long) { return ue_dwnkey(); };
}

QString uo_calendar::ClockText()
{
    return u"当前时间："_s + rt::String(rt::Value(rt::Now()), u"hh:mm:ss"_s);
}

// --- the grid -------------------------------------------------------------------------------------------

int uo_calendar::days_in_month(int month, int year) const
{
    static constexpr int li_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return li_days[month - 1];
}

void uo_calendar::init_cal(QDate ad_start_date)
{
    if (dw_cal->RowCount() == 0)
        dw_cal->InsertRow(0);

    // An empty column opens on the current month with no day selected: the answer stays "" until
    // the operator picks one.
    const bool none = !ad_start_date.isValid();
    const QDate shown = none ? rt::Today() : ad_start_date;
    ii_month = shown.month();
    ii_year = shown.year();
    ii_day = none ? 0 : shown.day();

    const int li_daysinmonth = days_in_month(ii_month, ii_year);
    const int li_firstdaynum = rt::DayNumber(rt::Date(ii_year, ii_month, 1)).value_or(1);
    const int li_cell = li_firstdaynum + ii_day - 1;

    em_year->SetText(QString::number(ii_year));
    em_month->SetText(QString::number(ii_month));
    enter_day_numbers(li_firstdaynum, li_daysinmonth);
    if (none)
        id_date_selected = QDate();
    else
        highlight_column(u"cell"_s + QString::number(li_cell));
}

void uo_calendar::draw_month(int year, int month)
{
    // Only months the fields can hold are drawn; anything else leaves the grid as it is.
    if (month < 1 || month > 12 || year < em_year->minimum() || year > em_year->maximum()) {
        restoreFields();
        return;
    }

    rt::SetPointer(rt::HourGlass);
    dw_cal->SetRedraw(false);

    ii_month = month;
    ii_year = year;
    // The kept day is lowered to the new month's last day, and never raised again.
    while (ii_day > 0 && !rt::Date(ii_year, ii_month, ii_day).isValid())
        --ii_day;

    const int li_daysinmonth = days_in_month(ii_month, ii_year);
    const int li_firstdaynum = rt::DayNumber(rt::Date(ii_year, ii_month, 1)).value_or(1);
    const int li_cell = li_firstdaynum + ii_day - 1;

    unhighlight_column(is_old_column);
    em_year->SetText(QString::number(ii_year));
    em_month->SetText(QString::number(ii_month));
    enter_day_numbers(li_firstdaynum, li_daysinmonth);
    // With no day selected the month is only shown; a day is selected by picking one.
    if (ii_day > 0)
        highlight_column(u"cell"_s + QString::number(li_cell));

    rt::SetPointer(rt::Arrow);
    dw_cal->SetRedraw(true);
}

void uo_calendar::enter_day_numbers(int ai_start_day_num, int ai_days_in_month)
{
    for (int n = 1; n <= ai_start_day_num; ++n)
        dw_cal->SetItem(1, n, rt::Value(QString(u""_s)));
    for (int k = 1; k <= ai_days_in_month; ++k)
        dw_cal->SetItem(1, ai_start_day_num + k - 1, rt::Value(QString::number(k)));
    for (int n = ai_start_day_num + ai_days_in_month; n <= 42; ++n)
        dw_cal->SetItem(1, n, rt::Value(QString(u""_s)));
    unhighlight_column(is_old_column);
    is_old_column = u""_s;
}

int uo_calendar::unhighlight_column(const QString &as_column)
{
    if (as_column.isEmpty())
        return 1;
    const QString ls_return = dw_cal->Modify(as_column + u".border=0"_s);
    if (!ls_return.isEmpty()) {
        rt::MessageBox(u"Modify"_s, ls_return);
        return -1;
    }
    return 1;
}

int uo_calendar::highlight_column(const QString &as_column)
{
    const std::optional<int> number = rt::Integer(rt::Mid(as_column, 5));
    // No caller names anything but a cell; anything else changes nothing.
    if (!number || *number < 1 || *number > 42)
        return 1;
    int li_days = *number;

    // A cell after the 28th that names no date together with the fields gives way to the nearest
    // earlier cell that does.
    if (li_days > 28) {
        const int start = li_days;
        for (;;) {
            const QString day = dw_cal->GetItemString(1, li_days);
            if (day.isNull())
                break;
            if (rt::IsDate(em_year->Text() + u'-' + em_month->Text() + u'-' + day))
                break;
            if (li_days == 1) {
                // The fields name no month at all: keep to the grid's own days instead.
                li_days = start;
                while (li_days > 1 && dw_cal->GetItemString(1, li_days).isEmpty())
                    --li_days;
                break;
            }
            --li_days;
        }
    }

    const QString cell = u"cell"_s + QString::number(li_days);
    const qint64 x = rt::Long(dw_cal->ObjectProperty(cell, u"X"_s)).value_or(0);
    dw_cal->SetObjectProperty(u"p_sel"_s, u"X"_s, QString::number(x - 5));
    const qint64 y = rt::Long(dw_cal->ObjectProperty(cell, u"Y"_s)).value_or(0);
    dw_cal->SetObjectProperty(u"p_sel"_s, u"Y"_s, QString::number(y - 5));

    ii_day = rt::Integer(dw_cal->GetItemString(1, li_days)).value_or(0);
    id_date_selected = rt::Date(ii_year, ii_month, ii_day);
    is_old_column = cell;
    return 1;
}

void uo_calendar::set_date_format(const QString &as_date_format)
{
    is_dateformat = as_date_format;
    if (id_date_selected.isValid())
        set_date(id_date_selected);
}

void uo_calendar::set_date(QDate) {}

void uo_calendar::restoreFields()
{
    em_year->SetText(QString::number(ii_year));
    em_month->SetText(QString::number(ii_month));
}

// --- ending the choice ----------------------------------------------------------------------------------

void uo_calendar::PostClose()
{
    // Enter can reach both the grid and the default button; the choice ends once.
    if (m_closing)
        return;
    m_closing = true;
    rt::PostEvent(this, [this] { ue_close(); });
}

QString uo_calendar::Answer() const
{
    // "" is a text, not null: the opener tells it from the null text a cancelled empty column keeps.
    if (!id_date_selected.isValid())
        return QStringLiteral("");
    const QString day = rt::String(rt::Value(id_date_selected), u"yyyy-mm-dd"_s);
    if (em_time->isHidden())
        return day;
    return day + u' ' + em_time->Text();
}

void uo_calendar::ue_close()
{
    // A year or month typed but not yet drawn is drawn first: the answer is a day of the month the
    // fields name, not of the one drawn before.
    em_field_other(em_year);
    em_field_other(em_month);
    if (auto *holder = qobject_cast<rt::Window *>(window()))
        rt::CloseWithReturn(holder, Answer());
}

} // namespace datepicker
