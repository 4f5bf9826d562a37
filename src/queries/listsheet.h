#pragma once

#include "platform/window.h"

#include <QString>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rt {
class DataWindow;
}

namespace queries {

// Everything in which one list sheet differs from another.
struct ListSheetSpec
{
    QString title;
    int width = 0;                 // window units
    QString dataObject;
    bool accountSearch = false;    // 查询 searches inside the sheet instead of opening the filter dialog
    QString keyColumn;             // the column a double-click hands to the editor; "" = no editor
    std::function<void(const QString &key)> openEditor;
};

// The list sheet: one list data window read when the sheet opens and every time it becomes active,
// with 查询, 刷新, 显示全部 and 退出. The filter in force on dw_1 is its only lasting state; every read
// keeps it, only 显示全部 clears it.
class ListSheet : public rt::Window
{
    Q_OBJECT
public:
    explicit ListSheet(ListSheetSpec def);
    ~ListSheet() override;

    const ListSheetSpec &def() const { return m_spec; }

    // The controls in creation order; the search controls only on the account list. Owned by the window.
    QPushButton *cb_4 = nullptr;   // 显示全部
    QPushButton *cb_3 = nullptr;   // 退出
    QPushButton *cb_2 = nullptr;   // 刷新
    QPushButton *cb_1 = nullptr;   // 查询
    QLineEdit *sle_1 = nullptr;
    QLabel *st_2 = nullptr;
    QLabel *st_1 = nullptr;
    QComboBox *ddlb_1 = nullptr;
    rt::DataWindow *dw_1 = nullptr;
    QGroupBox *gb_1 = nullptr;

protected:
    void onOpen() override;
    void onActivate() override;

private:
    void cb_1_clicked();
    void cb_2_clicked();
    void cb_3_clicked();
    void cb_4_clicked();
    void accountSearch();
    long dw_1_doubleclicked(long row);

    ListSheetSpec m_spec;
};

} // namespace queries
