// What the control shows, told to screen readers (and tests) through Qt's accessibility interfaces:
// a grid as a table of every row in view (not only those on the page: a reader walks the whole list,
// as with Qt's item views), a freeform record as its labelled fields with their values. The in-place
// editor is a QLineEdit or QComboBox, which Qt already exposes as editable text.

#include "datawindow/accessibility.h"

#include "datawindow/datawindow_p.h"

#include <QAccessibleWidget>
#include <QScrollBar>

#include <map>

namespace rt {

namespace {

// The columns a reader sees: the visible column objects of the detail band, left to right.
std::vector<int> shownColumns(const DwModel &model)
{
    std::vector<int> items;
    for (int index : model.detail.items) {
        const DwItem &item = model.items[index];
        if (item.visible && (item.kind == DwItem::Kind::Column || item.kind == DwItem::Kind::Compute))
            items.push_back(index);
    }
    std::stable_sort(items.begin(), items.end(), [&](int a, int b) {
        const DwItem &ia = model.items[a];
        const DwItem &ib = model.items[b];
        return ia.y / 40 != ib.y / 40 ? ia.y < ib.y : ia.x < ib.x;
    });
    return items;
}

// The label of a column: its header text object "<name>_t", else a text object to its left on the
// same line (freeform forms put "名称:" before the field).
QString labelOf(const DwModel &model, const DwItem &item)
{
    if (const DwItem *t = model.item(item.name + QStringLiteral("_t")))
        return t->text;
    const DwItem *best = nullptr;
    for (int index : model.detail.items) {
        const DwItem &c = model.items[index];
        if (c.kind != DwItem::Kind::Text || !c.visible || c.x >= item.x)
            continue;
        const int overlap = std::min(c.y + c.height, item.y + item.height) - std::max(c.y, item.y);
        if (overlap <= 0)
            continue;
        if (!best || c.x > best->x)
            best = &c;
    }
    return best ? best->text : item.name;
}

class CellInterface;

class DataWindowAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit DataWindowAccessible(DataWindow *dw)
        : QAccessibleWidget(dw, dw->d_func()->model && dw->d_func()->model->grid ? QAccessible::Table : QAccessible::Form)
    {
    }
    ~DataWindowAccessible() override;

    DataWindow *dw() const { return static_cast<DataWindow *>(widget()); }
    DataWindow::Private *priv() const { return dw()->d_func(); }
    bool isGrid() const { return priv()->model && priv()->model->grid; }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface && isGrid())
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Children: a grid's cells row by row (rows in view); a freeform record's fields; then the editor.
    int childCount() const override
    {
        if (!priv()->model)
            return 0;
        const int fields = int(shownColumns(*priv()->model).size());
        if (isGrid())
            return int(rows()) * fields + editorCount();
        return (priv()->rowCount() > 0 ? fields : 0) + editorCount();
    }
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    // The object can change after the interface was made: a grid is a table, anything else a form.
    QAccessible::Role role() const override { return isGrid() ? QAccessible::Table : QAccessible::Form; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && priv()->model)
            return dw()->objectName().isEmpty() ? priv()->model->name : dw()->objectName();
        return QAccessibleWidget::text(t);
    }

    // --- table ---
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int columnCount() const override { return priv()->model ? int(shownColumns(*priv()->model).size()) : 0; }
    int rowCount() const override { return int(rows()); }
    QString columnDescription(int column) const override
    {
        const auto cols = shownColumns(*priv()->model);
        if (column < 0 || column >= int(cols.size()))
            return {};
        return labelOf(*priv()->model, priv()->model->items[cols[column]]);
    }
    QString rowDescription(int row) const override { return QString::number(row + 1); }
    int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        for (int r : selectedRows())
            for (int c = 0; c < columnCount(); ++c)
                cells.append(cellAt(r, c));
        return cells;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        for (long r = dw()->GetSelectedRow(0); r > 0; r = dw()->GetSelectedRow(r))
            rows.append(int(r - 1));
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return dw()->IsSelected(row + 1L); }
    bool selectRow(int row) override { return dw()->SelectRow(row + 1L, true) == 1; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override { return dw()->SelectRow(row + 1L, false) == 1; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

    long rows() const { return priv()->model ? dw()->RowCount() : 0; }
    int editorCount() const
    {
        return priv()->editor && priv()->editor->widget()->isVisible() ? 1 : 0;
    }
    QAccessibleInterface *cell(long row, int column) const;

private:
    mutable std::map<std::pair<long, int>, QAccessible::Id> m_cells;
};

// One cell of a grid or one field of a form: its displayed text, its header or label, its place.
// A form's column reads as Qt's line edits do: its label as its name and its value as its text,
// editable where it takes typing, read-only elsewhere; focusing it brings up the control's editor.
class CellInterface : public QAccessibleInterface,
                      public QAccessibleTableCellInterface,
                      public QAccessibleTextInterface,
                      public QAccessibleActionInterface
{
public:
    CellInterface(DataWindowAccessible *table, long row, int column) : m_table(table), m_row(row), m_column(column) {}

    // A cell kept by a reader after its row was filtered out or the object replaced no longer is one.
    bool isValid() const override
    {
        if (!m_table->isValid() || !m_table->priv()->model || m_column >= m_table->columnCount())
            return false;
        return m_row >= 1 && m_row <= std::max(1L, m_table->dw()->RowCount());
    }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return m_table; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override
    {
        if (m_table->isGrid())
            return QAccessible::Cell;
        // A column reads as a line edit, read-only where it takes no typing; a computed field as a label.
        return isValid() && item()->kind == DwItem::Kind::Column ? QAccessible::EditableText : QAccessible::StaticText;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        DataWindow *dw = m_table->dw();
        s.offscreen = dw->ObjectRect(item()->name, m_row).isEmpty();
        s.selected = dw->IsSelected(m_row);
        s.focused = dw->GetRow() == m_row && currentColumnItem() == item();
        s.readOnly = !takesTyping();
        s.disabled = !dw->isEnabled();
        if (!m_table->isGrid() && takesTyping()) {
            s.editable = true;
            s.focusable = true;
            s.passwordEdit = m_table->priv()->model->columns[std::size_t(item()->column)].edit.password;
        }
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            if (m_table->isGrid())
                return displayed();
            // A computed field without a label of its own is named by what it shows, as a label is.
            const QString label = labelOf(*m_table->priv()->model, *item());
            return item()->kind != DwItem::Kind::Column && label == item()->name ? displayed() : label;
        }
        case QAccessible::Value:
            return displayed();
        case QAccessible::Description:
            return labelOf(*m_table->priv()->model, *item());
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        DataWindow *dw = m_table->dw();
        const QRect r = dw->ObjectRect(item()->name, m_row);
        return r.isEmpty() ? QRect() : QRect(dw->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (m_table->isGrid())
            return nullptr;
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // --- text: the field's value as shown, which a reader reads but does not select ---
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString t = isValid() ? displayed() : QString();
        startOffset = std::clamp(startOffset, 0, int(t.size()));
        endOffset = endOffset < 0 ? int(t.size()) : std::clamp(endOffset, startOffset, int(t.size()));
        return t.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return isValid() ? int(displayed().size()) : 0; }
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint &) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // --- actions: a field that takes typing can be focused, as a line edit can ---
    QStringList actionNames() const override
    {
        return isValid() && takesTyping() ? QStringList{QAccessibleActionInterface::setFocusAction()} : QStringList();
    }
    void doAction(const QString &action) override
    {
        if (action != QAccessibleActionInterface::setFocusAction() || !isValid() || !takesTyping())
            return;
        DataWindow *dw = m_table->dw();
        dw->setFocus(Qt::OtherFocusReason);
        if (dw->GetRow() != m_row)
            dw->SetRow(m_row);
        dw->SetColumn(columnNumber());
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // --- table cell ---
    int columnExtent() const override { return 1; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int rowIndex() const override { return int(m_row - 1); }
    bool isSelected() const override { return m_table->dw()->IsSelected(m_row); }
    QAccessibleInterface *table() const override { return m_table; }

    long row() const { return m_row; }
    int column() const { return m_column; }

private:
    const DwItem *item() const
    {
        const auto cols = shownColumns(*m_table->priv()->model);
        return &m_table->priv()->model->items[cols[std::size_t(m_column)]];
    }
    int columnNumber() const { return item()->column + 1; }
    bool takesTyping() const { return item()->kind == DwItem::Kind::Column && m_table->priv()->canEdit(columnNumber()); }
    const DwItem *currentColumnItem() const
    {
        const int col = m_table->dw()->GetColumn();
        const DwModel &model = *m_table->priv()->model;
        const int index = col >= 1 ? model.columnItem(col - 1) : -1;
        return index >= 0 ? &model.items[index] : nullptr;
    }
    QString displayed() const
    {
        DataWindow::Private *p = m_table->priv();
        // The cell being edited shows what the editor shows.
        if (p->editor && p->editor->widget()->isVisible() && p->editorRow == m_row && p->editorColumn == columnNumber())
            return p->editor->displayText();
        DwPlacedBand band;
        band.band = &p->model->detail;
        band.row = m_row;
        return p->painter->itemText(*item(), band);
    }

    DataWindowAccessible *m_table;
    long m_row;
    int m_column;
};

DataWindowAccessible::~DataWindowAccessible()
{
    for (const auto &[key, id] : m_cells)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *DataWindowAccessible::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return cell(row + 1L, column);
}

QAccessibleInterface *DataWindowAccessible::cell(long row, int column) const
{
    // Readers keep the interfaces they were given, so a cell keeps its interface while the control lives.
    const auto key = std::make_pair(row, column);
    if (auto it = m_cells.find(key); it != m_cells.end())
        return QAccessible::accessibleInterface(it->second);
    auto *c = new CellInterface(const_cast<DataWindowAccessible *>(this), row, column);
    m_cells.emplace(key, QAccessible::registerAccessibleInterface(c));
    return c;
}

QAccessibleInterface *DataWindowAccessible::child(int index) const
{
    if (!priv()->model || index < 0)
        return nullptr;
    const int fields = columnCount();
    const int cells = isGrid() ? rowCount() * fields : (priv()->rowCount() > 0 ? fields : 0);
    if (index < cells) {
        if (isGrid())
            return cellAt(index / fields, index % fields);
        return cell(std::max(1L, dw()->GetRow()), index);
    }
    if (index == cells && editorCount() == 1)
        return QAccessible::queryAccessibleInterface(priv()->editor->widget());
    return nullptr;
}

int DataWindowAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    if (child->object() && priv()->editor && child->object() == priv()->editor->widget())
        return childCount() - 1;
    auto *cell = dynamic_cast<const CellInterface *>(child);
    if (!cell)
        return -1;
    if (isGrid())
        return int(cell->row() - 1) * columnCount() + cell->column();
    return cell->column();
}

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("rt::DataWindow") && object && object->isWidgetType())
        return new DataWindowAccessible(static_cast<DataWindow *>(object));
    return nullptr;
}

} // namespace

void installDataWindowAccessibility()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(factory);
    }
}

} // namespace rt
