#pragma once

// Small helpers shared by the calendar tests: where a day stands, where the marker is, and real mouse
// input on the grid.

#include "datepicker/uo_calendar.h"
#include "platform/functions.h"
#include "platform/window.h"

#include <QPoint>
#include <QTest>
#include <QTimer>

namespace calendartest {

using namespace Qt::StringLiterals;

// The number of the cell that shows `day`, 0 when none does.
inline int cellOf(const datepicker::uo_calendar &uo, int day)
{
    for (int n = 1; n <= 42; ++n)
        if (uo.dw_cal->GetItemString(1, n) == QString::number(day))
            return n;
    return 0;
}

inline QString cellName(int n) { return u"cell"_s + QString::number(n); }

// The marker's position in the grid's units.
inline QPoint marker(const datepicker::uo_calendar &uo)
{
    return QPoint(uo.dw_cal->ObjectProperty(u"p_sel"_s, u"X"_s).toInt(),
                  uo.dw_cal->ObjectProperty(u"p_sel"_s, u"Y"_s).toInt());
}

// Where the marker stands when it frames cell n.
inline QPoint markerOn(const datepicker::uo_calendar &uo, int n)
{
    return QPoint(uo.dw_cal->ObjectProperty(cellName(n), u"X"_s).toInt() - 5,
                  uo.dw_cal->ObjectProperty(cellName(n), u"Y"_s).toInt() - 5);
}

// All 42 cell texts of row 1.
inline QStringList cells(const datepicker::uo_calendar &uo)
{
    QStringList out;
    for (int n = 1; n <= 42; ++n)
        out << uo.dw_cal->GetItemString(1, n);
    return out;
}

// A point inside an object of row 1, away from any other object that overlaps it.
inline QPoint pointOn(const datepicker::uo_calendar &uo, const QString &object)
{
    const QRect r = uo.dw_cal->ObjectRect(object, 1);
    // The top of a cell: the sixth week's cells lie partly under the today line.
    if (object.startsWith(u"cell"_s))
        return QPoint(r.center().x(), r.top() + 2);
    return r.center();
}

inline void click(datepicker::uo_calendar &uo, const QString &object, Qt::KeyboardModifiers mods = {})
{
    QTest::mouseClick(uo.dw_cal->viewport(), Qt::LeftButton, mods, pointOn(uo, object));
}

inline void doubleClick(datepicker::uo_calendar &uo, const QString &object)
{
    const QPoint p = pointOn(uo, object);
    // As a real double-click arrives: a click, then the second press as a double-click.
    QTest::mouseClick(uo.dw_cal->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(uo.dw_cal->viewport(), Qt::LeftButton, {}, p);
}

// The state a selection must leave behind: marker on the named cell, the cell showing ii_day, and
// id_date_selected naming that day of the shown month.
inline bool selectionConsistent(const datepicker::uo_calendar &uo)
{
    const int n = rt::Integer(rt::Mid(uo.is_old_column, 5)).value_or(0);
    return n >= 1 && n <= 42 && marker(uo) == markerOn(uo, n)
        && uo.dw_cal->GetItemString(1, n) == QString::number(uo.ii_day)
        && uo.id_date_selected == QDate(uo.ii_year, uo.ii_month, uo.ii_day);
}

// A picker that a failed check left open is closed after a while, so that the test ends instead of
// waiting in the modal loop.
template <class Window>
void closeIfLeftOpen(Window *picker)
{
    QTimer::singleShot(3000, picker, [picker] {
        qWarning("the picker was left open");
        rt::Close(picker);
    });
}

} // namespace calendartest
