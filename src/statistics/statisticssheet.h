#pragma once

// The statistics sheet: the operator picks a year, presses 统计 and sees that year's graph. The four
// sheets (w_sztj, w_xhtj, w_lrtj, w_khtj) are this one design; a SheetDesign holds what differs.

#include "platform/window.h"

#include <QLabel>
#include <QList>
#include <QString>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace rt {
class DataWindow;
}

namespace statistics {

struct SheetDesign
{
    QString title;
    QString dataObject;
    bool hoverTip;   // st_help, ii_aseries, ii_datapoint and ue_mousemove
};

// The value tip. Its position and size are kept in window units exactly as set (a width of 228 stays
// 228, although its pixels round), and the label is placed from them.
class HelpTip : public QLabel
{
    Q_OBJECT
public:
    HelpTip(QWidget *parent, int x, int y, int width, int height);

    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void Move(int x, int y);
    void SetWidth(int width);
    void SetText(const QString &text) { setText(text); }
    QString Text() const { return text(); }
    bool Visible() const { return !isHidden(); }
    void SetVisible(bool visible) { setVisible(visible); }

private:
    void place();

    int m_x;
    int m_y;
    int m_width;
    int m_height;
};

class StatisticsSheet : public rt::Window
{
    Q_OBJECT
public:
    explicit StatisticsSheet(const SheetDesign &design);

    // The controls in the order of the window's control array; each is owned by the sheet.
    HelpTip *st_help = nullptr;       // none on w_lrtj
    QPushButton *cb_2 = nullptr;      // 退出
    QPushButton *cb_1 = nullptr;      // 统计
    QLabel *st_1 = nullptr;
    QComboBox *ddlb_1 = nullptr;
    rt::DataWindow *dw_1 = nullptr;
    QGroupBox *gb_1 = nullptr;
    // The point the tip shows; 0 for none.
    int ii_aseries = 0;
    int ii_datapoint = 0;

    QList<QWidget *> Control() const;
    const SheetDesign &design() const { return m_design; }

    // 统计: reads the chosen year into the graph.
    void cb_1_clicked();
    // The tip, on every mouse move over dw_1.
    void ue_mousemove();

protected:
    void onOpen() override;

private:
    void ddlb_1_constructor();

    SheetDesign m_design;
};

} // namespace statistics
