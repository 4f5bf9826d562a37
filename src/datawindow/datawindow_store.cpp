// The control's data operations: each forwards to the store by its platform name and then brings the
// current row, the selection, the editor and the screen up to date.

#include "datawindow/datawindow.h"

#include "datawindow/dataobject.h"
#include "datawindow/datastore.h"
#include "datawindow/celltext.h"
#include "datawindow/datawindow_p.h"
#include "platform/messagebox.h"
#include "platform/transaction.h"
#include "platform/window.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>

namespace rt {

namespace {

// The store's change notice, while the control itself is not the one changing it.
struct Forwarding
{
    // The previous value is kept, not assumed false: if one store operation leads to another
    // inside it, the inner scope ends by putting back true, and the outer one stays silent until
    // it ends too.
    explicit Forwarding(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Forwarding() { m_flag = m_was; }
    bool &m_flag;
    bool m_was;
};

} // namespace

// --- rows as the painter sees them ----------------------------------------------------------------------

long DataWindow::Private::rowCount() const
{
    return q->m_store ? q->m_store->RowCount() : 0;
}

Value DataWindow::Private::value(long row, int column) const
{
    // The painter counts columns from 0 and the store from 1, hence the shift; rows are 1-based on
    // both sides.
    return q->m_store ? q->m_store->GetItem(row, column + 1) : Value();
}

Value DataWindow::Private::evaluate(const QString &expression, long row) const
{
    return q->m_store ? q->m_store->Evaluate(expression, row) : Value();
}

// Row b shares a's group only when it lies in a's range at each level from 1 to `level`, so an
// outer break separates rows too. If level 1 puts row 5 in 4 to 9, row 10 is refused there without
// looking at level 2. A level for which the store gives no range is skipped.
bool DataWindow::Private::sameGroup(int level, long a, long b) const
{
    if (!q->m_store)
        return true;
    for (int l = 1; l <= level; ++l) {
        long first = 0;
        long last = 0;
        if (!q->m_store->GroupRange(a, l, first, last))
            continue;
        if (b < first || b > last)
            return false;
    }
    return true;
}

// Takes a 1-based column, unlike displayText, which passes column + 1. The model must exist and
// the column be within it, as the index is not checked here. The child's rows are searched from
// the top on every call and the first match wins; a value that no row holds is shown as it is.
QString DataWindow::Private::dddwDisplay(int column, const Value &data) const
{
    const DwModelColumn &c = model->columns[column - 1];
    DataStore *child = childOf(column);
    if (data.isNull())
        return {};
    const QString text = data.kind() == Value::Kind::Text ? data.text() : dwFormatValue(data, QStringLiteral("[general]"));
    // With the same column for display and data a search could only find the text already at hand.
    if (!child || c.edit.displayColumn.compare(c.edit.dataColumn, Qt::CaseInsensitive) == 0)
        return text;
    const long n = child->RowCount();
    for (long r = 1; r <= n; ++r) {
        if (child->GetItemString(r, c.edit.dataColumn) == text)
            return child->GetItemString(r, c.edit.displayColumn);
    }
    return text;
}

QString DataWindow::Private::displayText(long row, int column) const
{
    const DwModelColumn &c = model->columns[column];
    const Value v = value(row, column);
    switch (c.edit.style) {
    case DwEditSpec::Style::Ddlb: {
        // A null is looked up as an empty text, so a code table entry that stores an empty text
        // also gives nulls their display. Other kinds are turned into text first, because the
        // table's stored values are texts.
        const QString data = v.isNull() ? QString() : (v.kind() == Value::Kind::Text ? v.text() : dwFormatValue(v, QStringLiteral("[general]")));
        for (const auto &[display, stored] : c.edit.codeTable)
            if (stored == data)
                return display;
        return data;
    }
    case DwEditSpec::Style::Dddw:
        return dddwDisplay(column + 1, v);
    // The edit mask shapes the display only while the column has no format of its own or the
    // general one; any other format wins and is applied below.
    case DwEditSpec::Style::EditMask:
        if (c.format.isEmpty() || c.format.compare(u"[general]", Qt::CaseInsensitive) == 0)
            return dwMaskFormat(c.edit.mask, c.exprType, v);
        break;
    default:
        break;
    }
    return dwFormatValue(v, c.format.isEmpty() ? QStringLiteral("[general]") : c.format);
}

// --- the store and its definition ----------------------------------------------------------------------

bool DataWindow::Private::loadObject(const QString &name)
{
    // Detaching comes first: it ends the subscription and frees the old own store in the right
    // order. Assigning ownStore directly would destroy a store that m_store may still point to. If
    // the new definition fails to load, the control is left without a store.
    q->SetDataStore(nullptr);
    ownStore = std::make_unique<DataStore>();
    if (ownStore->SetDataObject(name) != 1) {
        ownStore.reset();
        return false;
    }
    q->SetDataStore(ownStore.get());
    return true;
}

void DataWindow::Private::buildModel()
{
    const DataObject *object = q->m_store ? q->m_store->dataObject() : nullptr;
    // The read-only switch lives in the model, which is about to be replaced, so it is read before
    // and carried over to the new one.
    const bool wasReadOnly = readOnly();
    if (!object) {
        model.reset();
        painter.reset();
        return;
    }
    model = DwModel::build(*object);
    model->readOnly = wasReadOnly;
    // The painter is built on this very model, so a new model needs a new painter.
    painter = std::make_unique<DwPainter>(*model, *this);
}

DataStore *DataWindow::Private::childOf(int column) const
{
    if (!q->m_store || !model || column < 1 || column > int(model->columns.size()))
        return nullptr;
    return q->m_store->child(model->columns[column - 1].name);
}

void DataWindow::Private::notice(const QString &text) const
{
    rt::MessageBox(QStringLiteral("提示"), text, rt::Exclamation);
}

void DataWindow::SetDataStore(DataStore *store)
{
    // Unsubscribing must come before ownStore is reset below, since m_store may be that own store
    // and would then be gone.
    if (m_store && d->subscription)
        m_store->unsubscribe(d->subscription);
    d->subscription = 0;
    d->dropEditor();
    // Only a store made by loadObject is held in ownStore. One handed in from outside stays the
    // caller's and must outlive its use here; loadObject passes its own pointer, which this test
    // keeps alive.
    if (store != d->ownStore.get())
        d->ownStore.reset();
    m_store = store;
    if (m_store) {
        // Changes made by others to a shared store arrive here. While the control itself is
        // forwarding they are ignored, because the operation first has to correct the selection
        // and the row numbers and then refreshes by itself.
        d->subscription = m_store->subscribe([this] {
            if (!d->forwarding)
                d->rowsChanged();
        });
    }
    d->buildModel();
    d->selected.assign(1, false);
    m_currentRow = 0;
    m_currentColumn = d->firstEditableColumn();
    d->firstRow = 1;
    d->rowsChanged();
}

const DataObject *DataWindow::dataObject() const
{
    return m_store ? m_store->dataObject() : nullptr;
}

// --- data operations ------------------------------------------------------------------------------------

// The runtime's own report of a read or a write the database refused, once per failing call, before
// anything the window's script says.
static void reportDatabaseError(DataWindow &dw, const QString &action)
{
    // The title of the window the control stands in (a sheet is no top-level window of its own).
    QString where;
    // Climbs until a window with a non-empty title is found; an untitled one is passed over for
    // the next further out. When none has a title, the name of the data object stands in.
    for (QWidget *w = dw.parentWidget(); w && where.isEmpty(); w = w->parentWidget())
        if (qobject_cast<Window *>(w) || w->isWindow())
            where = w->windowTitle();
    if (where.isEmpty() && dw.store())
        where = dw.store()->DataObjectName();
    DatabaseErrorBox(QStringLiteral("“%1”%2失败。").arg(where, action), dw.store() ? dw.store()->lastError() : QString());
}

int DataWindow::SetTransObject(Transaction &transaction)
{
    return m_store ? m_store->SetTransObject(transaction) : -1;
}

long DataWindow::RetrieveArgs(const QList<Value> &args)
{
    return retrieve(args, false);
}

// With unlessCurrent the store decides whether a read is needed; the selection, the first row and
// the current row are set afresh either way, even after a failed read.
long DataWindow::retrieve(const QList<Value> &args, bool unlessCurrent)
{
    if (!m_store)
        return -1;
    d->dropEditor();
    long result = 0;
    {
        // The inner block ends the silence as soon as the store returns, so the follow-up below
        // runs with notices working again.
        Forwarding f(d->forwarding);
        result = unlessCurrent ? m_store->RetrieveIfChangedArgs(args) : m_store->RetrieveArgs(args);
    }
    // A read the database refused; an object the program fills itself reads nothing there.
    const DataObject *object = m_store->dataObject();
    // Without a connected transaction the failure is only returned, with no message box.
    if (result < 0 && object && !object->external && m_store->transObject() && m_store->transObject()->IsConnected())
        reportDatabaseError(*this, QStringLiteral("读取数据"));
    // One entry more than there are rows, because index 0 is unused: 3 rows give 4 entries, 1 to 3
    // being the rows.
    d->selected.assign(std::size_t(RowCount()) + 1, false);
    d->firstRow = 1;
    m_currentRow = RowCount() > 0 ? 1 : 0;
    if (m_currentRow > 0)
        d->notifiedRow = -1;   // the rows are new, so is the current one
    d->rowsChanged();
    return result;
}

long DataWindow::InsertRow(long before)
{
    if (!m_store)
        return -1;
    long row = 0;
    {
        Forwarding f(d->forwarding);
        row = m_store->InsertRow(before);
    }
    if (row > 0) {
        // The flags from this position on move up by one: with 3 rows (size 4), inserting at 2
        // takes a selected row 3 to 4. Appending row 4 still passes, as 4 equals the size and
        // inserts at the end.
        if (std::size_t(row) <= d->selected.size())
            d->selected.insert(d->selected.begin() + row, false);
        // The same record stays current although its number changes: with row 2 current, a row
        // inserted at 2 makes it 3. The open editor has to move along, or its text would belong to
        // the new row.
        if (m_currentRow >= row) {
            ++m_currentRow;
            if (d->editor)
                ++d->editorRow;
        }
        // The first row put into an empty control becomes the current one.
        if (m_currentRow == 0)
            m_currentRow = row;
    }
    d->rowsChanged();
    return row;
}

int DataWindow::DeleteRow(long row)
{
    if (!m_store)
        return -1;
    // Row 0 stands for the current row.
    if (row == 0)
        row = m_currentRow;
    // The editor goes before the row does, while its row number still names the record it was
    // opened on.
    if (d->editor && d->editorRow == row)
        d->dropEditor();
    int result = 0;
    {
        Forwarding f(d->forwarding);
        result = m_store->DeleteRow(row);
    }
    if (result == 1) {
        if (row >= 1 && std::size_t(row) < d->selected.size())
            d->selected.erase(d->selected.begin() + row);
        if (m_currentRow == row)
            d->notifiedRow = -1;   // another row is current under the same number
        // Deleting above the current row shifts it: with row 3 current, deleting row 1 makes it 2,
        // and the editor follows. Deleting row 3 itself leaves the number at 3, which now names
        // the record that came after it.
        if (m_currentRow > row) {
            --m_currentRow;
            if (d->editor)
                --d->editorRow;
        }
    }
    d->rowsChanged();
    return result;
}

int DataWindow::Update()
{
    // The open editor's text has to be accepted before the store writes; a refusal ends here with
    // -1, before the store is called and without a database message.
    if (!m_store || AcceptText() < 0)
        return -1;
    int result = 0;
    {
        Forwarding f(d->forwarding);
        result = m_store->Update();
    }
    // Saving is followed by a repaint only; selection, current row and editor are left as they
    // are.
    viewport()->update();
    if (result != 1)
        reportDatabaseError(*this, QStringLiteral("保存数据（已输入的内容都还在）"));
    return result;
}

int DataWindow::Reset()
{
    if (!m_store)
        return -1;
    d->dropEditor();
    int result = 0;
    {
        Forwarding f(d->forwarding);
        result = m_store->Reset();
    }
    d->selected.assign(1, false);
    m_currentRow = 0;
    d->firstRow = 1;
    d->rowsChanged();
    return result;
}

// Without a store the counts are 0, whereas the operations answer -1.
long DataWindow::RowCount() const { return m_store ? m_store->RowCount() : 0; }
long DataWindow::FilteredCount() const { return m_store ? m_store->FilteredCount() : 0; }
long DataWindow::DeletedCount() const { return m_store ? m_store->DeletedCount() : 0; }
long DataWindow::ModifiedCount() const { return m_store ? m_store->ModifiedCount() : 0; }

int DataWindow::SetItem(long row, const QString &column, const Value &value)
{
    if (!m_store)
        return -1;
    int result = 0;
    {
        Forwarding f(d->forwarding);
        result = m_store->SetItem(row, column, value);
    }
    // setDataText clears the editor's modified flag, so it is called only when nothing has been
    // typed; otherwise the operator's text would be replaced by the stored value. columnIndex
    // counts from 0 and editorColumn from 1.
    if (result == 1 && d->editor && d->editorRow == row && d->model
        && d->model->columnIndex(column) + 1 == d->editorColumn && !d->editor->isModified())
        d->editor->setDataText(d->editText(row, d->editorColumn));
    viewport()->update();
    return result;
}

int DataWindow::SetItem(long row, int column, const Value &value)
{
    if (!m_store || !d->model || column < 1 || column > int(d->model->columns.size()))
        return -1;
    return SetItem(row, d->model->columns[column - 1].name, value);
}

// Unlike SetItem, this leaves an open editor untouched, so a caller that changes the edited cell
// has to bring the editor up to date itself.
int DataWindow::Private::storeSetItem(long row, int column, const Value &v)
{
    Forwarding f(forwarding);
    const int result = q->m_store ? q->m_store->SetItem(row, column, v) : -1;
    q->viewport()->update();
    return result;
}

Value DataWindow::GetItem(long row, const QString &column) const { return m_store ? m_store->GetItem(row, column) : Value(); }
QString DataWindow::GetItemString(long row, const QString &column) const { return m_store ? m_store->GetItemString(row, column) : QString(); }
QString DataWindow::GetItemString(long row, int column) const { return m_store ? m_store->GetItemString(row, column) : QString(); }
Value DataWindow::GetItemNumber(long row, const QString &column) const { return m_store ? m_store->GetItemNumber(row, column) : Value(); }
Decimal DataWindow::GetItemDecimal(long row, const QString &column) const { return m_store ? m_store->GetItemDecimal(row, column) : Decimal(); }
QDate DataWindow::GetItemDate(long row, const QString &column) const { return m_store ? m_store->GetItemDate(row, column) : QDate(); }
QDateTime DataWindow::GetItemDateTime(long row, const QString &column) const { return m_store ? m_store->GetItemDateTime(row, column) : QDateTime(); }
QTime DataWindow::GetItemTime(long row, const QString &column) const { return m_store ? m_store->GetItemTime(row, column) : QTime(); }

int DataWindow::SetFilter(const QString &expression)
{
    return m_store ? m_store->SetFilter(expression) : -1;
}

int DataWindow::Filter()
{
    if (!m_store)
        return -1;
    // Row numbers count the rows in view, so after filtering the old editor row, selection and
    // current row would name other records; all are set afresh.
    d->dropEditor();
    int result = 0;
    {
        Forwarding f(d->forwarding);
        result = m_store->Filter();
    }
    d->selected.assign(std::size_t(RowCount()) + 1, false);
    d->firstRow = 1;
    m_currentRow = RowCount() > 0 ? 1 : 0;
    if (m_currentRow > 0)
        d->notifiedRow = -1;   // the rows are new, so is the current one
    d->rowsChanged();
    return result;
}

long DataWindow::Find(const QString &expression, long start, long end) const
{
    return m_store ? m_store->Find(expression, start, end) : -1;
}

int DataWindow::GetChild(const QString &column, DataStore *&child) const
{
    // Cleared first, so that the caller gets a null pointer rather than an old one when there is
    // no store.
    child = nullptr;
    return m_store ? m_store->GetChild(column, child) : -1;
}

// --- properties -----------------------------------------------------------------------------------------

namespace {

bool isReadOnlyProperty(QStringView name)
{
    return name.compare(u"DataWindow.ReadOnly", Qt::CaseInsensitive) == 0
           || name.compare(u"DW.ReadOnly", Qt::CaseInsensitive) == 0;
}

} // namespace

QString DataWindow::Describe(const QString &request) const
{
    const QString r = request.trimmed();
    // Answered from the model, because Modify takes this property out before the store sees the
    // request. Without a model the answer is "no".
    if (isReadOnlyProperty(r))
        return d->readOnly() ? QStringLiteral("yes") : QStringLiteral("no");
    // The short prefix is spelled out and the request asked again: "DW.x" becomes "DataWindow.x",
    // which cannot enter this branch a second time.
    if (r.startsWith(u"DW.", Qt::CaseInsensitive))
        return Describe(QStringLiteral("DataWindow.") + r.mid(3));
    return m_store ? m_store->Describe(r) : QStringLiteral("!");
}

QString DataWindow::Modify(const QString &request)
{
    QString rest = request.trimmed();
    // The control's own property; everything else belongs to the definition.
    static const QRegularExpression readOnly(
        QStringLiteral("^(?:DataWindow|DW)\\.ReadOnly\\s*=\\s*['\"]?(yes|no|true|false)['\"]?\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    bool changed = false;
    // Takes read-only settings off the front one by one, the last one winning: "DW.ReadOnly=yes
    // DataWindow.ReadOnly=no a.b=1" ends as not read-only, with "a.b=1" left for the store.
    while (true) {
        const QRegularExpressionMatch m = readOnly.match(rest);
        if (!m.hasMatch())
            break;
        const QString v = m.captured(1).toLower();
        if (d->model)
            d->model->readOnly = v == u"yes" || v == u"true";
        rest = rest.mid(m.capturedLength()).trimmed();
        changed = true;
    }
    QString error;
    if (!rest.isEmpty()) {
        if (rest.startsWith(u"DW.", Qt::CaseInsensitive))
            rest = QStringLiteral("DataWindow.") + rest.mid(3);
        if (!m_store)
            return QStringLiteral("没有数据窗口对象");
        Forwarding f(d->forwarding);
        error = m_store->Modify(rest);
        changed = true;
    }
    if (changed) {
        const bool ro = d->readOnly();
        // The editor is made again for the new definition; what the operator typed goes into it.
        const bool typed = d->editor && d->editor->isModified();
        // Text, caret, row and column are copied now, since dropEditor takes away the editor they
        // are read from.
        const QString text = typed ? d->editor->dataText() : QString();
        const auto *line = typed ? qobject_cast<const QLineEdit *>(d->editor->widget()) : nullptr;
        const int cursor = line ? line->cursorPosition() : -1;
        const long row = d->editorRow;
        const int column = d->editorColumn;
        d->dropEditor();
        d->buildModel();
        if (d->model)
            d->model->readOnly = ro;
        d->updateScrollBars();
        d->placeEditor();
        // The typed text goes back only into an editor on the same cell. The order matters:
        // setDataText clears the modified flag and selects the whole text, so the flag and then
        // the caret are set after it.
        if (typed && d->editor && d->editorRow == row && d->editorColumn == column) {
            d->editor->setDataText(text);
            d->editor->setModified(true);
            if (auto *now = qobject_cast<QLineEdit *>(d->editor->widget()); now && cursor >= 0)
                now->setCursorPosition(cursor);
        }
        viewport()->update();
    }
    return error;
}

QString DataWindow::ObjectProperty(const QString &object, const QString &property) const
{
    return Describe(object + u'.' + property);
}

QString DataWindow::SetObjectProperty(const QString &object, const QString &property, const QString &value)
{
    QString v = value;
    // Tildes are doubled before quotes are escaped: a~b'c becomes a~~b~'c. The other way round,
    // the tilde added for the quote would itself be doubled and the quote would end the value
    // early.
    v.replace(QStringLiteral("~"), QStringLiteral("~~")).replace(QStringLiteral("'"), QStringLiteral("~'"));
    return Modify(object + u'.' + property + QStringLiteral("='") + v + u'\'');
}

} // namespace rt
