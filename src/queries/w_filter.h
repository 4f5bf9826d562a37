#pragma once

#include "platform/value.h"
#include "platform/window.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QGroupBox;
class QPushButton;

namespace rt {
class DataStore;
class DataWindow;
class DwObject;
} // namespace rt

namespace queries {

struct ParsedCondition;

// The multi-condition filter dialog. Opened modally with a list's data window as the parameter, it
// lifts that window's filter while it is open, lets the operator edit condition rows, and on every
// way out sets and applies a filter on that window itself, turns its painting back on and hands the
// readable label of the conditions back (only 确定 hands back a non-empty one).
class w_filter : public rt::Window
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 2103;
    static constexpr int DesignHeight = 956;

    w_filter();
    ~w_filter() override;

    // Centring in window units, truncated toward zero (a screen narrower than the dialog gives a
    // negative position).
    static int centredOrigin(int screenUnits, int windowUnits);

    // The controls in creation order. Owned by the window.
    QPushButton *cb_reset = nullptr;   // 恢复
    QPushButton *cb_cancel = nullptr;  // 取消
    QPushButton *cb_ok = nullptr;      // 确定
    QPushButton *cb_del = nullptr;     // 删除
    QPushButton *cb_add = nullptr;     // 增加
    QGroupBox *gb_1 = nullptr;
    rt::DataWindow *dw_filter = nullptr;

    // The column catalogue and the value list: the drop-down children of filter_colname and
    // filter_coldata. Not owned.
    rt::DataStore *idw_collabel = nullptr;
    rt::DataStore *idw_coldata = nullptr;
    // The caller's data window. Not owned.
    QPointer<rt::DataWindow> idw_befilter;
    QString is_filter;
    QString is_filterlabel;

    // The catalogue has no control of its own, so its current row is kept here (0 = none).
    long collabelRow() const { return m_collabelRow; }

    // The window functions.
    void of_getcol();
    void of_getdata();
    // false (with the notice shown and the cursor in the row's value) when a counted row cannot be
    // written; is_filter and is_filterlabel are then left as they were.
    bool of_buildfilterstr();
    void of_restorefiltertodw();
    void of_insertrow(const ParsedCondition &condition);

    // The events of the condition list and the buttons.
    long dw_filter_itemchanged(long row, const rt::DwObject &dwo, const QString &data);
    long dw_filter_rowfocuschanged(long currentrow);
    void cb_add_clicked();
    void cb_del_clicked();
    void cb_ok_clicked();
    void cb_cancel_clicked();
    void cb_reset_clicked();

protected:
    void onOpen() override;
    void onClose() override;

private:
    // A text as a cell value: a null text is a null cell.
    static rt::Value textValue(const QString &text);
    // Steps 1 to 3 of leaving: the caller gets the filter and its painting back.
    void restoreCaller();
    // The catalogue row of a column of the caller (0 = not listed).
    long catalogueRowOf(const QString &colname) const;
    // Sets the operator list for that row's column; returns the operators it offers.
    QStringList narrowOperators(long row);

    long m_collabelRow = 0;
    QString m_storedOperators;    // the code table d_filter stores for filter_eq
    QString m_operatorsInForce;
    // The value field takes the bytes of its char(50), or of the widest value its list offers.
    static constexpr int ValueFieldBytes = 50;
    int m_valueLimit = ValueFieldBytes;
    bool m_left = false;
};

} // namespace queries

namespace win {
inline rt::WindowVar<queries::w_filter> w_filter;
}
