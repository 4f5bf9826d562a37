#pragma once

// The month calendar of the date picker: the month grid dw_cal over d_calendar, the year and month
// fields, the time field with its label, the clock line and the two buttons, with the state of the
// current selection. The window that holds it (w_calendar) gives it its start date and ends the
// choice through ue_close.

#include "datepicker/spinfield.h"
#include "datawindow/datawindow.h"

#include <QDate>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QTimeEdit>
#include <QWidget>

#include <functional>

namespace datepicker {

// The clock line: a static text that answers a click.
class ClockLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The time field: an edit mask "hh:mm:ss" with spin buttons. Text is what the field shows. Typed
// digits fill the mask from the caret, over the colons, as in an edit mask ("080500" or "08:05:00");
// entered by a click, the field takes a typed time from its start.
class TimeField : public QTimeEdit
{
    Q_OBJECT

public:
    explicit TimeField(QWidget *parent = nullptr);
    QString Text() const { return text(); }
    // A text that does not read as a time shows midnight, as an empty mask would.
    void SetText(const QString &text);
    void fitText(const QString &widest);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One typed digit or colon at the caret; false when the mask takes nothing there.
    bool typeCharacter(QChar c);
    bool m_enteredByClick = false;
};

class uo_calendar : public QWidget
{
    Q_OBJECT

public:
    // The control's size in window units.
    static constexpr int Width = 1390;
    static constexpr int Height = 784;

    explicit uo_calendar(QWidget *parent = nullptr);
    ~uo_calendar() override;

    // --- controls, in creation order (which is also the order of Control) ---------------------------
    ClockLabel *st_nowtime;
    TimeField *em_time;
    SpinField *em_month;
    SpinField *em_year;
    QPushButton *pb_ok;
    QPushButton *pb_ddlb;
    rt::DataWindow *dw_cal;
    QLabel *st_time;
    QList<QWidget *> Control;

    // --- instance variables --------------------------------------------------------------------------
    int ii_day = 0;               // 0 while no day is selected
    int ii_month = 0;
    int ii_year = 0;
    QString is_old_column;
    QString is_dateformat;
    QDate id_date_selected;       // null (invalid) while no day is selected

    // --- functions -----------------------------------------------------------------------------------
    int days_in_month(int month, int year) const;
    void init_cal(QDate ad_start_date);
    void draw_month(int year, int month);
    void enter_day_numbers(int ai_start_day_num, int ai_days_in_month);
    int highlight_column(const QString &as_column);
    int unhighlight_column(const QString &as_column);
    void set_date_format(const QString &as_date_format);
    void set_date(QDate ad_date);

    // --- events --------------------------------------------------------------------------------------
    // Hands the answer back: the holding window closes with the selected day as text.
    void ue_close();
    // Queues ue_close, so that it runs after the event that asked for it has finished.
    void PostClose();
    // The answer as ue_close hands it back: "" while no day is selected, else "yyyy-mm-dd", followed
    // by a blank and the time field's text while the time field is shown.
    QString Answer() const;

    // The clock text of this moment, "当前时间：hh:mm:ss".
    static QString ClockText();

    // Grid events, public so that tests can run them the way the grid does.
    long dw_cal_clicked(const rt::DwObject &dwo);
    long dw_cal_doubleclicked(const rt::DwObject &dwo);
    long ue_dwnkey();
    void em_field_other(SpinField *field);
    void pb_ddlb_clicked();
    void st_nowtime_clicked();

private:
    void createControls();
    void wireEvents();
    // The shown year and month, put back into fields that hold no drawable value.
    void restoreFields();
    bool m_closing = false;
};

} // namespace datepicker
