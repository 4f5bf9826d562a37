#pragma once

// The in-place editor of a data window: one widget at a time over the current cell, of the kind the
// column's edit style asks for. The editor knows nothing of stores; the control gives it the
// column's settings, the value to start from, and reads back the text to accept.

#include "platform/value.h"

#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;

namespace rt {

class DataStore;
class DataWindow;

// Bytes of a text in code page 936: a Chinese (any non-ASCII) character counts two.
int cp936Bytes(QStringView text);

// The entries of a code table "display\tdata/display\tdata/…" (a last "/" optional).
QList<QPair<QString, QString>> parseCodeTable(const QString &values);

struct DwEditSpec
{
    enum class Style { Edit, EditMask, Ddlb, Dddw };
    Style style = Style::Edit;
    int limit = 0;                 // bytes; 0 = no limit
    bool password = false;
    QString mask;                  // edit mask: "###,###.00", "##", "####", "hh:mm:ss" …
    bool spin = false;
    bool hasRange = false;
    double rangeMin = 0;
    double rangeMax = 0;
    QList<QPair<QString, QString>> codeTable;   // ddlb: display, data
    bool allowEdit = false;        // ddlb / dddw: a text that is not in the list may be typed
    // dddw
    DataStore *child = nullptr;    // Not owned.
    QString displayColumn;
    QString dataColumn;
    int percentWidth = 100;
    int lines = 0;                 // rows the list shows at once; 0 = the default
    QString childObjectName;
};

// The masked line edit used for edit-mask columns: numeric masks take digits (and the point of a
// decimal mask), "hh:mm:ss" a time; a spin mask steps with the Up and Down keys inside its range.
class DwMaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    DwMaskEdit(const DwEditSpec &def, QWidget *parent);
    // The text as typed, without the mask's thousands separators.
    QString plainText() const;
    void setPlainText(const QString &text);
protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
private:
    void step(int by);
    DwEditSpec m_spec;
};

// The editor over the current cell.
class DwEditor
{
public:
    DwEditor(const DwEditSpec &def, QWidget *parent);
    ~DwEditor();
    DwEditor(const DwEditor &) = delete;
    DwEditor &operator=(const DwEditor &) = delete;

    QWidget *widget() const { return m_widget; }
    const DwEditSpec &def() const { return m_spec; }

    // The text the cell starts with, in its data form (ddlb and dddw: the data value).
    void setDataText(const QString &text);
    // The text to accept, in its data form: what itemchanged receives as `data`.
    QString dataText() const;
    // What the field shows (ddlb, dddw: the display text).
    QString displayText() const;
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // Opens the list of a drop-down (ddlb, dddw); false for other styles.
    bool showPopup();
    bool popupVisible() const;
    // A drop-down data window whose text may not be typed: a click on its field opens the list.
    bool opensOnClick() const { return m_spec.style == DwEditSpec::Style::Dddw && !m_spec.allowEdit; }

    // Called when the operator picks an entry of a list, so that the control accepts it at once.
    std::function<void()> picked;
    // dddw: the display text of a data value (the child's display column of the row holding it).
    std::function<QString(const QString &)> dddwDisplay;

private:
    void setDddwValue(const QString &data);
    QString dddwDisplayOf(const QString &data) const;

    DwEditSpec m_spec;
    QWidget *m_widget = nullptr;          // owned by its parent widget
    QLineEdit *m_line = nullptr;          // edit, mask, dddw field
    QComboBox *m_combo = nullptr;         // ddlb
    QString m_dddwData;
    bool m_modified = false;
    bool m_loading = false;
    struct Popup;
    int popupHeight() const;
    int popupLines() const;
    std::unique_ptr<Popup> m_popup;
};

} // namespace rt
