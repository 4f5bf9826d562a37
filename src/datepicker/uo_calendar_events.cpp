// The calendar's answers to the mouse, the keys, its fields and its buttons.

#include "datepicker/uo_calendar.h"

#include "platform/events.h"
#include "platform/functions.h"

using namespace Qt::StringLiterals;

namespace datepicker {

namespace {

// A cell's day text as the grid holds it; a cell without a row reads as blank.
QString cellText(const rt::DwObject &dwo)
{
    const rt::Value v = dwo.Primary(1);
    return v.kind() == rt::Value::Kind::Text ? v.text() : QString(u""_s);
}

// The name counts as a cell when "cell" is found anywhere in it; a search without a result is read
// as position 0, so it answers false.
bool isCell(const rt::DwObject &dwo)
{
    return rt::Pos(dwo.Name(), u"cell"_s).value_or(0) != 0;
}

} // namespace

long uo_calendar::dw_cal_clicked(const rt::DwObject &dwo)
{
    if (dwo.isNull())
        return 0;
    if (dwo.Name() == u"compute_today"_s) {
        // Today replaces whatever was selected, and the 1 returned here sets this click apart from
        // the others, which answer 0.
        init_cal(rt::Today());
        return 1;
    }
    if (!isCell(dwo))
        return 0;
    const QString text = cellText(dwo);
    // A blank cell belongs to no day of the month, so the old selection stays untouched.
    if (text.isEmpty())
        return 0;

    ii_day = rt::Integer(text).value_or(0);
    // Must come before is_old_column takes the new name, or the former cell could no longer be
    // named here.
    unhighlight_column(is_old_column);
    // The marker p_sel starts 5 units left of and above the cell: a cell at X 100 puts it at 95.
    dw_cal->SetObjectProperty(u"p_sel"_s, u"X"_s, QString::number(rt::Long(dwo.X()).value_or(0) - 5));
    dw_cal->SetObjectProperty(u"p_sel"_s, u"Y"_s, QString::number(rt::Long(dwo.Y()).value_or(0) - 5));
    is_old_column = dwo.Name();
    id_date_selected = rt::Date(ii_year, ii_month, ii_day);
    return 0;
}

long uo_calendar::dw_cal_doubleclicked(const rt::DwObject &dwo)
{
    if (dwo.isNull() || !isCell(dwo))
        return 0;
    const QString text = cellText(dwo);
    if (text.isEmpty())
        return 0;

    ii_day = rt::Integer(text).value_or(0);
    id_date_selected = rt::Date(ii_year, ii_month, ii_day);
    // Unlike a single click, which only records the date, a double click also hands it to set_date
    // and asks for the close.
    set_date(id_date_selected);
    PostClose();
    return 0;
}

long uo_calendar::ue_dwnkey()
{
    // Ctrl with an arrow: another month or year, from the fields' texts as they stand. A step that
    // would leave the fields' ranges does nothing.
    if (rt::KeyDown(Qt::Key_Control)) {
        const qint64 year = rt::Long(em_year->Text()).value_or(0);
        const qint64 month = rt::Long(em_month->Text()).value_or(0);
        qint64 newYear = year;
        qint64 newMonth = month;
        bool combination = true;
        if (rt::KeyDown(Qt::Key_Right)) {
            // The month wraps and carries into the year: from 12 of 2011, Right gives 1 of 2012;
            // Left from 1 of 2011 gives 12 of 2010.
            if (month >= 12) {
                newYear = year + 1;
                newMonth = 1;
            } else {
                newMonth = month + 1;
            }
        } else if (rt::KeyDown(Qt::Key_Left)) {
            if (month <= 1) {
                newYear = year - 1;
                newMonth = 12;
            } else {
                newMonth = month - 1;
            }
        } else if (rt::KeyDown(Qt::Key_Up)) {
            newYear = year + 1;
        } else if (rt::KeyDown(Qt::Key_Down)) {
            newYear = year - 1;
        } else {
            // Ctrl without an arrow is not used up here, so Return is still looked at below.
            combination = false;
        }
        if (combination) {
            if (newYear >= em_year->minimum() && newYear <= em_year->maximum() && newMonth >= 1
                && newMonth <= 12) {
                if (newMonth != month)
                    em_month->SetText(QString::number(newMonth));
                if (newYear != year)
                    em_year->SetText(QString::number(newYear));
                draw_month(rt::Integer(em_year->Text()).value_or(0), rt::Integer(em_month->Text()).value_or(0));
            }
            // Leaves even when the step was refused, otherwise the same arrow would also move the
            // day below.
            return 0;
        }
    }

    // Plain arrows move the selection one day or one week, never out of the shown month.
    struct Move
    {
        Qt::Key key;
        int offset;
    };
    static constexpr Move moves[] = {
        {Qt::Key_Up, -7}, {Qt::Key_Down, 7}, {Qt::Key_Left, -1}, {Qt::Key_Right, 1}};
    for (const Move &m : moves) {
        if (!rt::KeyDown(m.key))
            continue;
        // The cell number starts at the fifth character of the name: "cell17" gives 17, and Down
        // makes it 24.
        const qint64 ll_cell = rt::Long(rt::Mid(is_old_column, 5)).value_or(0) + m.offset;
        // Only the end the move heads for is tested: Up from cell 3 gives -4 and Down from cell 38
        // gives 45, both refused.
        const bool within = m.offset < 0 ? ll_cell > 0 : ll_cell < 42;
        if (!within)
            continue;
        const QString text = dw_cal->GetItemString(1, int(ll_cell));
        // Cells before the first day and after the last hold no text, which keeps the selection
        // inside the month.
        if (text.isEmpty())
            continue;
        highlight_column(u"cell"_s + QString::number(ll_cell));
        ii_day = rt::Integer(text).value_or(0);
        id_date_selected = rt::Date(ii_year, ii_month, ii_day);
    }

    if (rt::KeyDown(Qt::Key_Return))
        PostClose();
    return 0;
}

void uo_calendar::em_field_other(SpinField *field)
{
    const QString shown = QString::number(field == em_year ? ii_year : ii_month);
    // The text is compared with the month or year already drawn, so leaving a field unchanged
    // draws nothing.
    if (field->Text() == shown)
        return;
    // A text that is no number of its field's range is put back instead of drawn.
    bool yearOk = false;
    bool monthOk = false;
    const int year = em_year->Text().toInt(&yearOk);
    const int month = em_month->Text().toInt(&monthOk);
    // Both fields are checked, whichever one changed, because the drawing needs a valid year and
    // month together.
    if (!yearOk || !monthOk || year < em_year->minimum() || year > em_year->maximum()
        || month < em_month->minimum() || month > em_month->maximum()) {
        restoreFields();
        return;
    }
    draw_month(year, month);
}

void uo_calendar::pb_ddlb_clicked()
{
    // Asks about the grid's own state within this control, so the button toggles it: shown is
    // hidden, hidden is filled again and shown.
    if (dw_cal->isVisibleTo(this)) {
        dw_cal->setVisible(false);
        return;
    }
    dw_cal->Reset();
    // Day 0 means no day is chosen and would make no valid date, so the month opens on its first.
    if (ii_day == 0)
        ii_day = 1;
    init_cal(rt::Date(ii_year, ii_month, ii_day));
    dw_cal->setVisible(true);
    dw_cal->SetFocus();
}

void uo_calendar::st_nowtime_clicked()
{
    em_time->SetText(rt::String(rt::Value(rt::Now()), u"hh:mm:ss"_s));
}

} // namespace datepicker
