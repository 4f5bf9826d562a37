#pragma once

#include "maintenance/sheetspec.h"
#include "platform/window.h"

#include <QStringList>

#include <memory>

class QGroupBox;
class QPushButton;

namespace rt {
class DataWindow;
}

namespace maintenance {

class MaintenanceSteps;

// A single-record editor: one record of a maintenance sheet's table in a window of its own, opened with
// the record's key as its text parameter. The buttons cb_2, cb_3 … stand left to right under the form;
// the last one is 退出. A key that does not exist gives an empty form, not a new record.
class RecordEditor : public rt::Window
{
    Q_OBJECT
public:
    ~RecordEditor() override;

    rt::DataWindow *dw_1 = nullptr;   // Owned by the window.
    QGroupBox *gb_1 = nullptr;

protected:
    // `def`: the maintenance sheet's, with the editor's title, size and data object.
    // `buttons`: the texts of cb_2, cb_3 … in that order; they are created last first.
    RecordEditor(const SheetSpec &def, const QStringList &buttons);

    QPushButton *button(int number) const { return m_buttons.at(number - 2); }
    MaintenanceSteps &steps() const { return *m_steps; }

    void onOpen() override;
    // 删除: closes the editor once the record is gone.
    void removeAndClose();

private:
    QList<QPushButton *> m_buttons;
    std::unique_ptr<MaintenanceSteps> m_steps;
};

} // namespace maintenance
