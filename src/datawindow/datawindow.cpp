/*
 * Shows the rows of a store in a scrolling control and edits one cell at a time through a single
 * editor widget laid over the viewport. Keys, clicks and script calls go through moveTo or
 * SetColumn, which first have AcceptText convert the typed text and write it to the store, then
 * change the current cell, and have placeEditor bring the editor to it. rowsChanged brings the
 * current row, selection, scroll bars and editor back in line with the row count. Rows and columns
 * count from 1, 0 meaning none, while the model's vectors count from 0. Text must be accepted
 * before a move, because dropEditor discards what is pending.
 */
#include "datawindow/datawindow.h"

#include "datawindow/datastore.h"
#include "datawindow/accessibility.h"
#include "datawindow/celltext.h"
#include "datawindow/datawindow_p.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <cstdint>
#include <limits>

namespace rt {

namespace {

// One factory shared by the controls. It is built on the first call, so it can be set even while
// other static objects are being initialised.
DataWindow::GraphFactory &graphFactory()
{
    static DataWindow::GraphFactory factory;
    return factory;
}

} // namespace

void DataWindow::SetGraphFactory(GraphFactory factory) { graphFactory() = std::move(factory); }

DataWindow::Private::~Private() = default;

DataWindow::DataWindow(QWidget *parent) : QAbstractScrollArea(parent), d(std::make_unique<Private>(this))
{
    installDataWindowAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    // Without this Qt sends the control no input method events, and composed text could not start
    // an editor in inputMethodEvent.
    setAttribute(Qt::WA_InputMethodEnabled);
    // Moves are wanted with no button held too, for the mousemove event.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // The vertical bar counts rows, not pixels: value 0 stands for row 1 at the top, so one step
    // is one row.
    verticalScrollBar()->setSingleStep(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

DataWindow::~DataWindow()
{
    // The editor goes while the control is still whole: dropping it may set the focus on the
    // control, which runs the focus handlers.
    d->dropEditor();
    // A store that outlives the control must not call back into it.
    if (m_store && d->subscription)
        m_store->unsubscribe(d->subscription);
}

// --- the data object ------------------------------------------------------------------------------------

bool DataWindow::SetDataObject(const QString &name)
{
    // The editor belongs to a column of the old object, so it goes before the model is replaced.
    // Text not yet accepted goes with it; a caller that wants it kept calls AcceptText first.
    d->dropEditor();
    d->graph.reset();
    const bool ok = d->loadObject(name);
    d->objectName = ok ? name : QString();
    // Row 0 here and in notifiedRow makes rowsChanged report the new object's first row even if
    // the old one also stood on row 1. With 3 rows, the current row goes from 0 to 1, differs from
    // notifiedRow and raises rowfocuschanged(1); with no rows both stay 0 and no event is raised.
    m_currentRow = 0;
    m_currentColumn = d->firstEditableColumn();
    d->notifiedRow = 0;
    d->firstRow = 1;
    // The graph's widget covers the viewport and takes its mouse events, so the control watches it
    // through eventFilter to go on raising mousemove. Without a factory, or when the factory gives
    // null, d->graph stays null and paintEvent turns to the painter.
    if (ok && d->model && d->model->graph && graphFactory()) {
        d->graph = graphFactory()(*this);
        if (d->graph && d->graph->widget()) {
            d->graph->widget()->setParent(viewport());
            d->graph->widget()->installEventFilter(this);
            d->graph->widget()->setMouseTracking(true);
            d->graph->widget()->setGeometry(viewport()->rect());
            d->graph->widget()->show();
        }
    }
    d->rowsChanged();
    return ok;
}

QString DataWindow::DataObjectName() const { return d->objectName; }

// --- the current cell -----------------------------------------------------------------------------------

bool DataWindow::Private::canEdit(int column) const
{
    // The column comes in counted from 1, so 0, the mark for no column, fails here before it can
    // index the model at -1.
    if (!model || column < 1 || column > int(model->columns.size()) || readOnly() || !q->isEnabled())
        return false;
    const DwModelColumn &c = model->columns[column - 1];
    // A column without an item has no rectangle to put an editor in. placeEditor relies on this
    // test when it indexes the items with columnItem.
    return c.editable() && c.visible && model->columnItem(column - 1) >= 0;
}

int DataWindow::Private::firstEditableColumn() const
{
    return nextEditableColumn(0, true);
}

// Columns in tab order; 0 when there is none past `from`.
int DataWindow::Private::nextEditableColumn(int from, bool forward) const
{
    if (!model)
        return 0;
    // A `from` outside the columns starts before the first tab going forward, or after the last
    // going back, so 0 finds the first or the last column of the order.
    const int fromTab = from >= 1 && from <= int(model->columns.size()) ? model->columns[from - 1].tab : (forward ? 0 : 1 << 30);
    int best = 0;
    int bestTab = forward ? (1 << 30) : -1;
    for (int i = 1; i <= int(model->columns.size()); ++i) {
        const DwModelColumn &c = model->columns[i - 1];
        if (!c.editable() || !c.visible || model->columnItem(i - 1) < 0)
            continue;
        // Columns with equal tabs follow by number. With tabs 20, 10, 20 for columns 1 to 3, going
        // forward from 0 gives 2, then 1, then 3, then 0 for the end; going back from 0 starts at
        // 3.
        const bool after = forward ? (c.tab > fromTab || (c.tab == fromTab && i > from))
                                   : (c.tab < fromTab || (c.tab == fromTab && i < from));
        if (!after)
            continue;
        // Of the columns past `from` the nearest one wins. Ties go to the lower number forward and
        // the higher one backward, so that Shift+Tab retraces the path of Tab.
        if (forward ? (c.tab < bestTab || (c.tab == bestTab && i < best)) : (c.tab > bestTab || (c.tab == bestTab && i > best))) {
            best = i;
            bestTab = c.tab;
        }
    }
    return best;
}

DwPaintState DataWindow::Private::paintState() const
{
    DwPaintState s;
    s.firstRow = firstRow;
    s.scrollX = q->horizontalScrollBar()->value();
    s.viewport = q->viewport()->size();
    s.currentRow = q->m_currentRow;
    // Counted from 0 for the painter, and -1 unless the editor is on view: a hidden editor with
    // pending text leaves its cell to the painter.
    s.currentColumn = (editor && editor->widget()->isVisible()) ? editorColumn - 1 : -1;
    // Reads the selection when it is called instead of copying it, so a paint state must not
    // outlive the control. The size test covers rows added since `selected` was last resized.
    s.isSelected = [this](long row) { return row >= 1 && row < long(selected.size()) && selected[row]; };
    return s;
}

bool DataWindow::Private::hasFocusWithin() const
{
    // The editor is a child of the viewport, so its focus counts as the control's. isAncestorOf
    // stays within one window, which is why placeEditor asks about an open list separately.
    const QWidget *f = QApplication::focusWidget();
    return f && (f == q || q->isAncestorOf(f));
}

void DataWindow::Private::rowsChanged()
{
    const long n = rowCount();
    // Indexed by row number, so n rows need n + 1 slots; slot 0 belongs to no row.
    selected.resize(std::size_t(std::max(0L, n)) + 1, false);
    // Current row 5 with 3 rows left becomes 3, with none left 0; the first rows to arrive in an
    // empty store make it 1.
    if (q->m_currentRow > n)
        q->m_currentRow = n;
    if (q->m_currentRow < 1 && n > 0)
        q->m_currentRow = 1;
    if (n == 0)
        q->m_currentRow = 0;
    if (q->m_currentColumn < 1)
        q->m_currentColumn = firstEditableColumn();
    // A cell that moved because rows went takes its editor down, pending text included, before
    // placeEditor makes one for the new cell.
    if (editor && (editorRow != q->m_currentRow || editorRow > n))
        dropEditor();
    // Comes before placeEditor, as it may pull firstRow back and the editor's rectangle depends on
    // firstRow.
    updateScrollBars();
    // Skipped while redrawing is off; SetRedraw(true) refreshes the graph then.
    if (graph && redraw)
        graph->refresh();
    placeEditor();
    q->viewport()->update();
    // Last, because the handler may call back into the control, and by now the row, the bars and
    // the editor agree.
    notifyRowFocus();
}

void DataWindow::Private::notifyRowFocus()
{
    // A handler that moves the row lands here again and is turned away. If the handler for row 2
    // calls SetRow(5), the nested call returns, and the outer loop then sees 2 against 5 and
    // raises the event for 5. Rows passed through in between are not reported.
    if (inRowFocus)
        return;   // delivered by the loop below once the running handler returns
    while (notifiedRow != q->m_currentRow) {
        // Noted before the call, so the loop ends as soon as a handler leaves the row where it
        // was.
        notifiedRow = q->m_currentRow;
        if (!q->rowfocuschanged)
            continue;
        inRowFocus = true;
        q->rowfocuschanged(notifiedRow);
        inRowFocus = false;
    }
}

void DataWindow::Private::updateScrollBars()
{
    if (!painter)
        return;
    const long last = painter->lastFirstRow(q->viewport()->height());
    QScrollBar *v = q->verticalScrollBar();
    // A change of value makes the scroll area call scrollContentsBy, which would read firstRow
    // back from a half-updated bar and place the editor by it.
    const QSignalBlocker block(v);
    // `last` is the highest row that may stand at the top. With last 91 the range is 0 to 90, and
    // a firstRow of 95 is pulled back to 91, giving value 90.
    v->setRange(0, int(std::min<long>(last - 1, INT_MAX)));
    v->setPageStep(int(std::max(1L, painter->rowsOnPage(paintState()))));
    if (firstRow > last)
        firstRow = last;
    v->setValue(int(firstRow - 1));
    // This bar's signals are not blocked: a shrinking range may change its value and run
    // scrollContentsBy, which takes firstRow from the vertical bar. That bar must have its new
    // value by then.
    QScrollBar *h = q->horizontalScrollBar();
    h->setRange(0, std::max(0, painter->contentWidth() - q->viewport()->width()));
    h->setPageStep(q->viewport()->width());
    h->setSingleStep(20);
}

void DataWindow::Private::ensureVisible(long row)
{
    if (!painter || row < 1)
        return;
    if (row < firstRow) {
        firstRow = row;
    } else {
        // Scrolls down just far enough to make the row the last on the page. From row 1 with 10
        // shown, row 15 gives 1 + (15 - 11 + 1) = 6, so rows 6 to 15 show. Pages may hold
        // different numbers of rows, so the count is taken again after each step. A step moves at
        // least one row and stops at `row` itself, so the loop ends even when a page holds no
        // whole row.
        DwPaintState s = paintState();
        while (true) {
            s.firstRow = firstRow;
            const long shown = std::max(1L, painter->rowsOnPage(s));
            if (row < firstRow + shown || firstRow >= row)
                break;
            firstRow = std::min(row, firstRow + (row - (firstRow + shown) + 1));
        }
    }
    updateScrollBars();
}

// Makes a cell the current one; false when the row does not exist or the pending text is refused.
// A column below 1 changes the row alone.
bool DataWindow::Private::moveTo(long row, int column, bool accept)
{
    const long n = rowCount();
    if (row < 1 || row > n)
        return false;
    // While itemchanged runs, the outer AcceptText settles the value itself, so a move made by the
    // handler does not ask for the text again.
    if (accept && !accepting && q->AcceptText() < 0)
        return false;
    if (editor && (editorRow != row || editorColumn != column))
        dropEditor();
    q->m_currentRow = row;
    if (column >= 1)
        q->m_currentColumn = column;
    // The row is scrolled into view before the editor is placed, as placeEditor looks for it among
    // the bands on the page.
    ensureVisible(row);
    placeEditor();
    q->viewport()->update();
    notifyRowFocus();
    return true;
}

// --- the editor -----------------------------------------------------------------------------------------

QString DataWindow::Private::editText(long row, int column) const
{
    // Gives the text to be edited, which is not the cell's display format: dates and times use
    // patterns that convertText reads back. Null becomes an empty text, which convertText turns
    // into null again for numbers, dates and times without a mask.
    const Value v = value(row, column - 1);
    const DwModelColumn &c = model->columns[column - 1];
    if (v.isNull())
        return {};
    switch (v.kind()) {
    case Value::Kind::Text:
        return v.text();
    case Value::Kind::Decimal:
        if (c.edit.style == DwEditSpec::Style::EditMask)
            return v.toDecimal().toString(dwMaskDecimals(c.edit.mask));
        return v.toDecimal().toGeneralString();
    case Value::Kind::Long:
        return QString::number(v.toLong());
    case Value::Kind::Double:
        // Fifteen digits hide the binary tail of a double: the sum of 0.1 and 0.2 is edited as
        // 0.3.
        return QString::number(v.toDouble(), 'g', 15);
    case Value::Kind::Date:
        return v.date().toString(u"yyyy-MM-dd");
    case Value::Kind::DateTime:
        return v.dateTime().toString(u"yyyy-MM-dd HH:mm:ss");
    case Value::Kind::Time:
        return v.time().toString(u"HH:mm:ss");
    default:
        return dwFormatValue(v, QStringLiteral("[general]"));
    }
}

void DataWindow::Private::dropEditor()
{
    if (!editor || dropping)
        return;
    // The editor is moved out of the member before anything can re-enter, so handlers run by the
    // focus change find no editor. The flag keeps placeEditor from making a new one and
    // focusNextPrevChild from taking the focus change for a Tab.
    dropping = true;
    std::unique_ptr<DwEditor> old = std::move(editor);
    editorRow = 0;
    editorColumn = 0;
    // The focus-out of a widget on its way out must not reach eventFilter.
    old->widget()->removeEventFilter(q);
    // The control takes the focus first, so that hiding the editor does not hand it to the next widget.
    if (old->widget()->hasFocus())
        q->setFocus(Qt::OtherFocusReason);
    old->widget()->hide();
    // Here the call comes from inside placeEditor's own setFocus on an editor. Deleting the widget
    // now would pull it from under that call, so it is parked, and placeEditor deletes it once
    // setFocus has returned.
    if (focusing)
        focusingEditor = std::move(old);
    old.reset();
    dropping = false;
}

// Hiding the focused editor would make Qt hand the focus on through focusNextPrevChild, which the
// control takes for a Tab and answers by moving to the next cell, deleting the editor in the middle of
// its own hide: the control takes the focus first, and nothing re-enters while the editor goes.
void DataWindow::Private::hideEditor()
{
    // Unlike dropEditor this keeps the editor and its typed text. isHidden also holds for an
    // editor that has not been shown yet, so a new one for a row off the page returns at once.
    QWidget *w = editor->widget();
    if (w->isHidden())
        return;
    dropping = true;
    const QWidget *f = QApplication::focusWidget();
    if (f && (f == w || w->isAncestorOf(f)))
        q->setFocus(Qt::OtherFocusReason);
    w->hide();
    dropping = false;
}

void DataWindow::Private::placeEditor()
{
    // Brings the editor in line with the current cell, the focus and the scroll position, and may
    // be called again at no harm when nothing has changed. It does nothing while an editor is
    // being taken down, since the focus changes made there lead back here.
    if (!model || !painter || graph || dropping)
        return;
    const long row = q->m_currentRow;
    const int column = q->m_currentColumn;
    // The list of a drop-down is a window of its own: while it is open, the focus is in it and the
    // editor it belongs to stays.
    const bool wanted = row >= 1 && canEdit(column)
                        && (hasFocusWithin() || (editor && (editor->isModified() || editor->popupVisible())));
    // An untouched editor can go, as it is easily made again. One with pending text, as when the
    // control was disabled while typing, is hidden with its text.
    if (!wanted) {
        if (editor && !editor->isModified())
            dropEditor();
        else if (editor)
            hideEditor();
        return;
    }
    if (editor && (editorRow != row || editorColumn != column))
        dropEditor();
    const DwItem &item = model->items[model->columnItem(column - 1)];
    // Stays without a band when the current row is scrolled off the page.
    DwPlacedBand band;
    for (const DwPlacedBand &b : painter->page(paintState())) {
        if (b.band == &model->detail && b.row == row)
            band = b;
    }
    if (!editor) {
        const DwModelColumn &c = model->columns[column - 1];
        // A copy, since the child store and the limit are filled in for this cell and the model's
        // own spec must stay as it is.
        DwEditSpec def = c.edit;
        if (def.style == DwEditSpec::Style::Dddw)
            def.child = childOf(column);
        // A limit of 0 means none was given; the column's width then serves, so a column of 10
        // characters takes 10.
        if (def.style == DwEditSpec::Style::Edit && def.limit == 0 && c.charWidth > 0)
            def.limit = c.charWidth;
        editor = std::make_unique<DwEditor>(def, q->viewport());
        editorRow = row;
        editorColumn = column;
        editor->widget()->setFont(item.font);
        editor->widget()->installEventFilter(q);
        if (auto *line = qobject_cast<QLineEdit *>(editor->widget()))
            line->setAlignment(item.align | Qt::AlignVCenter);
        if (def.style == DwEditSpec::Style::Dddw)
            editor->dddwDisplay = [this, column](const QString &data) { return dddwDisplay(column, Value(data)); };
        editor->setDataText(editText(row, column));
        // Accepting waits for the next turn of the event loop, because itemchanged may take down
        // the very editor that is still running this callback. With the control as context, the
        // call is dropped if the control goes first.
        editor->picked = [this] {
            QTimer::singleShot(0, q, [this] { q->AcceptText(); });
        };
    }
    // The editor stays with its text while its row is off the page, and is shown again when
    // scrolling brings the row back.
    if (!band.band) {
        hideEditor();
        return;
    }
    editor->widget()->setGeometry(painter->itemRect(item, band, q->horizontalScrollBar()->value()));
    if (!editor->widget()->isVisible())
        editor->widget()->show();
    // `focusing` keeps the focus handlers from setting the focus a second time, and tells
    // dropEditor to park an editor dropped during this call instead of deleting it.
    if (hasFocusWithin() && !editor->widget()->hasFocus() && !focusing) {
        focusing = true;
        editor->widget()->setFocus(Qt::OtherFocusReason);
        focusing = false;
        if (focusingEditor) {
            // The focus went to an editor that is gone: the control takes it (and hands it to the
            // editor of its current cell) before that editor is deleted.
            if (focusingEditor->widget()->hasFocus())
                q->setFocus(Qt::OtherFocusReason);
            focusingEditor.reset();
        }
    }
}

namespace {

// A long column holds 32-bit signed numbers: a typed number beyond them is refused, not cut.
bool fitsLong(qint64 n)
{
    return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

bool DataWindow::Private::convertText(int column, const QString &text, Value &out) const
{
    // Turns typed text into a value of the column's type. `out` is written on success alone, so a
    // refused text leaves it as it was.
    const DwModelColumn &c = model->columns[column - 1];
    if (c.edit.style == DwEditSpec::Style::EditMask) {
        const std::optional<Value> v = dwMaskParse(c.edit.mask, c.exprType, text);
        if (!v)
            return false;
        // A mask may give a number of another kind than the column's. It is converted here, so
        // that AcceptText compares and stores the column's own kind.
        if (c.exprType == ExprType::Decimal && v->isNumber())
            out = Value(v->toDecimal());
        else if (c.exprType == ExprType::Long && v->isNumber() && !fitsLong(v->toLong()))
            return false;
        else if (c.exprType == ExprType::Long && v->isNumber())
            out = Value(v->toLong());
        else
            out = *v;
        return true;
    }
    const QString t = text.trimmed();
    switch (c.exprType) {
    // Takes the text untrimmed: blanks count, and an empty text stays a text instead of becoming
    // null as in the branches below.
    case ExprType::Text:
        out = Value(text);
        return true;
    case ExprType::Long: {
        if (t.isEmpty()) { out = Value(); return true; }
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok || !fitsLong(n))
            return false;
        out = Value(std::int64_t(n));
        return true;
    }
    case ExprType::Decimal:
    case ExprType::Double: {
        if (t.isEmpty()) { out = Value(); return true; }
        // Grouping commas are dropped first, so 1,234.5 is read as 1234.5.
        const auto dec = Decimal::parse(QString(t).remove(u','));
        if (!dec)
            return false;
        out = c.exprType == ExprType::Decimal ? Value(*dec) : Value(dec->toDouble());
        return true;
    }
    case ExprType::Date: {
        if (t.isEmpty()) { out = Value(); return true; }
        const QDate date = QDate::fromString(t.left(10), u"yyyy-MM-dd");
        // A date followed by a time passes when the whole text parses, and the time is left out. A
        // date followed by anything else is refused.
        if (!date.isValid() || (t.size() > 10 && !QDateTime::fromString(t, u"yyyy-MM-dd HH:mm:ss").isValid()))
            return false;
        out = Value(date);
        return true;
    }
    case ExprType::DateTime: {
        if (t.isEmpty()) { out = Value(); return true; }
        QDateTime dt = QDateTime::fromString(t, u"yyyy-MM-dd HH:mm:ss");
        if (!dt.isValid())
            dt = QDateTime::fromString(t, u"yyyy-MM-dd HH:mm");
        // A bare date is taken as its midnight. The exact length keeps a date with an unreadable
        // time from passing as one.
        if (!dt.isValid() && t.size() == 10) {
            const QDate date = QDate::fromString(t, u"yyyy-MM-dd");
            if (date.isValid())
                dt = QDateTime(date, QTime(0, 0));
        }
        if (!dt.isValid())
            return false;
        out = Value(dt);
        return true;
    }
    case ExprType::Time: {
        if (t.isEmpty()) { out = Value(); return true; }
        QTime time = QTime::fromString(t, u"HH:mm:ss");
        if (!time.isValid())
            time = QTime::fromString(t, u"HH:mm");
        if (!time.isValid())
            return false;
        out = Value(time);
        return true;
    }
    default:
        out = Value(text);
        return true;
    }
}

int DataWindow::AcceptText()
{
    // Returns 1 when the text was taken or there was nothing to take, and -1 when it was refused.
    // Callers that move the cell stop on -1.
    if (!d->editor || !d->editor->isModified() || !d->model)
        return 1;
    // Copied now, because the notice or the itemchanged handler may lead to the editor being
    // dropped or replaced.
    const int column = d->editorColumn;
    const long row = d->editorRow;
    const QString text = d->editor->dataText();
    Value converted;
    if (!d->convertText(column, text, converted)) {
        const DwModelColumn &c = d->model->columns[column - 1];
        d->notice(QStringLiteral("“%1”不是%2列“%3”能接受的值，请重新输入。")
                      .arg(text, dwTypeName(c.exprType), c.name));
        if (d->editor)
            d->editor->widget()->setFocus(Qt::OtherFocusReason);
        return -1;
    }
    if (d->accepting) {
        // itemchanged asked for the text while it runs: the row gets it now, the event is not raised again.
        if (row == d->acceptRow && column == d->acceptColumn && !d->acceptStored) {
            d->storeSetItem(row, column, converted);
            d->acceptStored = true;
        }
        return 1;
    }
    // A value equal to the stored one is not written and raises no itemchanged.
    if (converted == d->value(row, column - 1)) {
        d->editor->setModified(false);
        return 1;
    }
    long result = 0;
    const Value before = d->value(row, column - 1);
    if (itemchanged) {
        // Marks the cell being accepted. A handler that calls AcceptText for it stores the value
        // early and sets acceptStored; a nonzero result afterwards puts `before` back, and a
        // result of 0 does not store it again.
        d->accepting = true;
        d->acceptRow = row;
        d->acceptColumn = column;
        d->acceptValue = converted;
        d->acceptStored = false;
        const DwObject dwo(this, d->model->columns[column - 1].name);
        result = itemchanged(row, dwo, text);
        d->accepting = false;
        if (d->acceptStored && result != 0)
            d->storeSetItem(row, column, before);
        if (result == 0 && !d->acceptStored)
            d->storeSetItem(row, column, converted);
    } else {
        d->storeSetItem(row, column, converted);
    }
    // The handler may have moved to another cell or dropped the editor; its widget is touched only
    // if it still stands on this cell.
    const bool sameCell = d->editor && d->editorRow == row && d->editorColumn == column;
    // Result 0 stores the value; 1 refuses it and keeps the typed text for correction; another
    // result leaves the store as it was but counts as accepted, and the editor goes back to the
    // stored value.
    if (result == 1) {
        if (sameCell)
            d->editor->widget()->setFocus(Qt::OtherFocusReason);
        return -1;
    }
    if (sameCell) {
        d->editor->setDataText(d->editText(row, column));
        d->editor->setModified(false);
    }
    viewport()->update();
    return 1;
}

QString DataWindow::GetText() const
{
    // The text as typed, accepted or not. Inside itemchanged this is the new text, while the store
    // still holds the old value unless the handler has called AcceptText.
    return d->editor ? d->editor->dataText() : QString();
}

int DataWindow::SetText(const QString &text)
{
    // Without an editor one is asked for, but placeEditor makes one only while the focus is in the
    // control; otherwise the result is -1.
    if (!d->editor)
        d->placeEditor();
    if (!d->editor)
        return -1;
    d->editor->setDataText(text);
    // Marked as typed, or AcceptText would pass over it. The text is not checked against the
    // column's type before then.
    d->editor->setModified(true);
    return 1;
}

// --- rows and columns -----------------------------------------------------------------------------------

int DataWindow::SetRow(long row)
{
    if (row < 1 || row > RowCount())
        return -1;
    return d->moveTo(row, m_currentColumn, true) ? 1 : -1;
}

int DataWindow::ScrollToRow(long row)
{
    const long n = RowCount();
    if (n == 0)
        return -1;
    // Unlike SetRow, rows out of range are pulled in: with 20 rows, 0 goes to row 1 and 500 to row
    // 20. This moves the current row, not the view alone.
    row = std::clamp(row, 1L, n);
    return d->moveTo(row, m_currentColumn, true) ? 1 : -1;
}

int DataWindow::SetColumn(const QString &column)
{
    if (!d->model)
        return -1;
    const int index = d->model->columnIndex(column);
    return index < 0 ? -1 : SetColumn(index + 1);
}

int DataWindow::SetColumn(int column)
{
    // Visibility is not tested here, so a hidden editable column can become the current one;
    // canEdit then refuses it an editor.
    if (!d->model || column < 1 || column > int(d->model->columns.size()) || !d->model->columns[column - 1].editable())
        return -1;
    if (column == m_currentColumn)
        return 1;
    // Accepted while the editor still stands on the old column, since dropping it loses the text.
    if (!d->accepting && AcceptText() < 0)
        return -1;
    d->dropEditor();
    m_currentColumn = column;
    d->placeEditor();
    viewport()->update();
    return 1;
}

QString DataWindow::GetColumnName() const
{
    if (!d->model || m_currentColumn < 1 || m_currentColumn > int(d->model->columns.size()))
        return {};
    return d->model->columns[m_currentColumn - 1].name;
}

int DataWindow::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
    // Setting the focus where it already is sends no focus event, so the editor is placed here as
    // well.
    d->placeEditor();
    return 1;
}

int DataWindow::SetRedraw(bool on)
{
    // Not counted: one call with true ends any number of calls with false. Turning it on makes up
    // for the graph refreshes that rowsChanged left out.
    d->redraw = on;
    viewport()->setUpdatesEnabled(on);
    if (on) {
        d->updateScrollBars();
        if (d->graph)
            d->graph->refresh();
        viewport()->update();
    }
    return 1;
}

int DataWindow::SelectRow(long row, bool select)
{
    const long n = RowCount();
    if (row < 0 || row > n)
        return -1;
    d->selected.resize(std::size_t(n) + 1, false);
    // Row 0 stands for all rows. Slot 0 is set along with them, which does no harm as the readers
    // start at 1.
    if (row == 0)
        std::fill(d->selected.begin(), d->selected.end(), select);
    else
        d->selected[std::size_t(row)] = select;
    viewport()->update();
    return 1;
}

bool DataWindow::IsSelected(long row) const
{
    return row >= 1 && row < long(d->selected.size()) && d->selected[std::size_t(row)];
}

long DataWindow::GetSelectedRow(long afterRow) const
{
    // Made for walking the selection by passing in the last result. With rows 2 and 5 selected, 0
    // gives 2, 2 gives 5, and 5 gives 0 for the end.
    for (long r = std::max(1L, afterRow + 1); r < long(d->selected.size()); ++r)
        if (d->selected[std::size_t(r)])
            return r;
    return 0;
}

long DataWindow::FirstRowOnPage() const
{
    return RowCount() == 0 ? 0 : d->firstRow;
}

long DataWindow::LastRowOnPage() const
{
    if (!d->painter || RowCount() == 0)
        return 0;
    // With row 6 at the top and 10 rows on a page this gives 6 + 10 - 1 = 15, cut to 12 if there
    // are just 12 rows. A page counts as at least one row.
    return std::min(RowCount(), d->firstRow + std::max(1L, d->painter->rowsOnPage(d->paintState())) - 1);
}

// --- geometry -------------------------------------------------------------------------------------------

QRect DataWindow::ObjectRect(const QString &object, long row) const
{
    if (!d->model || !d->painter)
        return {};
    const int index = d->model->itemIndex(object);
    if (index < 0)
        return {};
    const DwItem &item = d->model->items[index];
    // Only bands on the current page are looked at, so a row scrolled off gives an empty
    // rectangle. `row` matters for the detail band alone; for the others the first band holding
    // the item is taken.
    for (const DwPlacedBand &b : d->painter->page(d->paintState())) {
        const bool bandMatches = std::find(b.band->items.begin(), b.band->items.end(), index) != b.band->items.end();
        if (!bandMatches)
            continue;
        if (b.band == &d->model->detail && b.row != row)
            continue;
        return d->painter->itemRect(item, b, horizontalScrollBar()->value());
    }
    return {};
}

QString DataWindow::DisplayedText(const QString &object, long row) const
{
    if (!d->model || !d->painter)
        return {};
    const int index = d->model->itemIndex(object);
    if (index < 0 || !d->model->items[index].visible)
        return {};
    const DwItem &item = d->model->items[index];
    // The band is put together by hand instead of being looked up on the page, so the text can be
    // had for rows that are scrolled off.
    DwPlacedBand band;
    switch (item.band) {
    case DwBandKind::Header: band.band = &d->model->header; break;
    case DwBandKind::Summary: band.band = &d->model->summary; band.row = RowCount(); break;
    case DwBandKind::Footer: band.band = &d->model->footer; break;
    case DwBandKind::Trailer:
        band.band = &d->model->trailers[std::size_t(item.group) - 1];
        band.row = row;
        // A trailer stands after the last row of its group: the last row of all, or one whose next
        // row belongs to another group. Other rows have none. Groups count from 1.
        if (row < 1 || row > RowCount() || (row < RowCount() && d->sameGroup(item.group, row, row + 1)))
            return {};
        break;
    case DwBandKind::Detail:
        band.band = &d->model->detail;
        band.row = row;
        if (row < 1 || row > RowCount())
            return {};
        // The visible editor covers the painted cell, so its text is the one on screen, accepted
        // or not.
        if (d->editor && d->editorRow == row && d->editorColumn == item.column + 1 && d->editor->widget()->isVisible())
            return d->editor->displayText();
        break;
    }
    const QString text = d->painter->itemText(item, band);
    // A null string means there is no such object or row; an object that shows nothing gives an
    // empty one, so callers can tell the two apart with isNull.
    return text.isNull() ? QStringLiteral("") : text;
}

DwObject DataWindow::Private::objectFor(const DwItem *item) const
{
    return item ? DwObject(q, item->name) : DwObject();
}

DwObject DataWindow::ObjectAt(const QPoint &viewportPos, long *row) const
{
    if (row)
        *row = 0;
    if (!d->painter)
        return {};
    DwPlacedBand band;
    const DwItem *item = d->painter->itemAt(d->paintState(), viewportPos, &band);
    // The row comes from the band, whether or not an item was found there; outside the detail band
    // it stays 0.
    if (row && band.band == &d->model->detail)
        *row = band.row;
    return d->objectFor(item);
}

// --- Qt events ------------------------------------------------------------------------------------------

void DataWindow::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    // With a graph, its widget covers the viewport and draws itself, so just the background is
    // filled.
    if (!d->painter || d->graph) {
        p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
        return;
    }
    d->painter->paint(p, d->paintState());
}

void DataWindow::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (d->graph && d->graph->widget())
        d->graph->widget()->setGeometry(viewport()->rect());
    d->updateScrollBars();
    d->placeEditor();
}

void DataWindow::scrollContentsBy(int, int)
{
    // The reverse of updateScrollBars, and run for either bar. The pixel deltas are no use here,
    // as the vertical bar counts rows.
    d->firstRow = verticalScrollBar()->value() + 1;
    d->placeEditor();
    viewport()->update();
}

void DataWindow::mousePressEvent(QMouseEvent *event)
{
    // inMouseEvent turns away a press that comes in while a mouse handler is still running, as
    // when the handler opens a dialog.
    if (event->button() != Qt::LeftButton || d->inMouseEvent || !d->model)
        return;
    long row = 0;
    const DwObject dwo = ObjectAt(event->position().toPoint(), &row);
    // The horizontal scroll offset is added, so x is measured from the left of the content, while
    // y is measured from the top of the viewport.
    const QPoint units(dwPxToUnitsX(event->position().toPoint().x() + horizontalScrollBar()->value()),
                       dwPxToUnitsY(event->position().toPoint().y()));
    long result = 0;
    if (clicked) {
        d->inMouseEvent = true;
        result = clicked(units.x(), units.y(), row, dwo);
        d->inMouseEvent = false;
    }
    if (result == 1)
        return;   // the current row and column stay where they were
    if (!hasFocus() && !d->hasFocusWithin())
        setFocus(Qt::MouseFocusReason);
    if (row >= 1) {
        int column = m_currentColumn;
        // The model is tested again because the clicked handler may have set another data object.
        // A click beside an editable column changes the row and keeps the column.
        if (!dwo.isNull() && d->model) {
            const int index = d->model->columnIndex(dwo.Name());
            if (index >= 0 && d->canEdit(index + 1) && d->model->items[d->model->itemIndex(dwo.Name())].kind == DwItem::Kind::Column)
                column = index + 1;
        }
        d->moveTo(row, column, true);
        // The click that enters a list-only drop-down opens its list, as a click on its field does.
        if (d->editor && d->editorRow == row && d->editorColumn == column && d->editor->opensOnClick()
            && d->editor->widget()->isVisible() && d->editor->widget()->geometry().contains(event->position().toPoint()))
            d->editor->showPopup();
    } else {
        d->placeEditor();
    }
}

void DataWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        d->raiseDoubleClicked(event->position().toPoint());
}

void DataWindow::Private::raiseDoubleClicked(QPoint pos)
{
    // Serves double clicks on the viewport and on the editor; `pos` is in viewport coordinates for
    // both.
    if (inMouseEvent || !model || !q->doubleclicked)
        return;
    long row = 0;
    const DwObject dwo = q->ObjectAt(pos, &row);
    inMouseEvent = true;
    q->doubleclicked(dwPxToUnitsX(pos.x() + q->horizontalScrollBar()->value()), dwPxToUnitsY(pos.y()), row, dwo);
    inMouseEvent = false;
}

void DataWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (mousemove && !d->inMouseEvent) {
        d->inMouseEvent = true;
        mousemove(ulong(event->buttons()), dwPxToUnitsX(event->position().toPoint().x() + horizontalScrollBar()->value()),
                  dwPxToUnitsY(event->position().toPoint().y()));
        d->inMouseEvent = false;
    }
}

bool DataWindow::Private::handleNavigationKey(QKeyEvent *event)
{
    // True means the key is used up. It is called for keys on the control, for keys on the editor
    // before the editor sees them, and for Qt's focus moves.
    const long row = q->m_currentRow;
    const long n = rowCount();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    // Alt+F4 is left alone, as it closes windows. When the editor opens no list, Alt+Down goes on
    // below as a plain Down.
    if (((event->key() == Qt::Key_F4 && !alt) || (event->key() == Qt::Key_Down && alt)) && editor && editor->showPopup())
        return true;
    switch (event->key()) {
    case Qt::Key_Up:
        if (row > 1)
            moveTo(row - 1, q->m_currentColumn, true);
        // Used up on the first row too, so that the key does not go on to the editor or the scroll
        // area.
        return true;
    case Qt::Key_Down:
        if (row < n)
            moveTo(row + 1, q->m_currentColumn, true);
        return true;
    case Qt::Key_PageUp:
        // From row 25 with 10 rows on the page this goes to 15, from row 5 to row 1.
        if (row > 1)
            moveTo(std::max(1L, row - std::max(1L, painter->rowsOnPage(paintState()))), q->m_currentColumn, true);
        return true;
    case Qt::Key_PageDown:
        if (row < n)
            moveTo(std::min(n, row + std::max(1L, painter->rowsOnPage(paintState()))), q->m_currentColumn, true);
        return true;
    case Qt::Key_Home:
        if (ctrl && n > 0)
            moveTo(1, q->m_currentColumn, true);
        // Home and End without Ctrl are left to the editor, for its text cursor.
        return ctrl;
    case Qt::Key_End:
        if (ctrl && n > 0)
            moveTo(n, q->m_currentColumn, true);
        return ctrl;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        const int next = nextEditableColumn(q->m_currentColumn, forward);
        if (next > 0) {
            // A refusal still uses up the key, so the focus stays with the text to be corrected.
            if (q->AcceptText() < 0)
                return true;
            q->SetColumn(next);
            return true;
        }
        // Past the last column of a row: the first column of the next row, or out of the control.
        const long target = forward ? row + 1 : row - 1;
        if (target >= 1 && target <= n) {
            // Going back enters the row above at its last column in tab order.
            const int column = forward ? firstEditableColumn() : nextEditableColumn(0, false);
            moveTo(target, column, true);
            return true;
        }
        // The focus is about to leave the control: the text is accepted first, and false then lets
        // Qt move on to the next widget.
        if (q->AcceptText() < 0)
            return true;
        return false;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        q->AcceptText();
        return true;
    case Qt::Key_Escape:
        if (editor && editor->isModified()) {
            editor->setDataText(editText(editorRow, editorColumn));
            return true;
        }
        // With nothing typed, Escape goes on to the parent, where it may close a dialog.
        return false;
    default:
        return false;
    }
}

void DataWindow::keyPressEvent(QKeyEvent *event)
{
    if (keydown && keydown(event->key(), ulong(event->modifiers())) == 1)
        return;
    if (d->model && d->handleNavigationKey(event))
        return;
    // Typing on the control while no editor stands there starts one on the current cell. A key the
    // editor itself left unused (a drop-down that takes no typing) comes back here and goes no further.
    static bool forwarding = false;
    // isPrint leaves out keys whose text is a control character, such as Backspace, so they start
    // no editor.
    if (!forwarding && !event->text().isEmpty() && event->text().at(0).isPrint() && d->canEdit(m_currentColumn)
        && m_currentRow >= 1) {
        d->placeEditor();
        if (d->editor) {
            d->editor->widget()->setFocus(Qt::OtherFocusReason);
            forwarding = true;
            // The same event is sent on, so the first character typed is not lost.
            QCoreApplication::sendEvent(d->editor->widget(), event);
            forwarding = false;
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void DataWindow::inputMethodEvent(QInputMethodEvent *event)
{
    // Composed input starts an editor as typing does, and the event is handed on so the first
    // composed text lands in it.
    if (!d->editor && d->canEdit(m_currentColumn) && m_currentRow >= 1)
        d->placeEditor();
    if (d->editor) {
        d->editor->widget()->setFocus(Qt::OtherFocusReason);
        QCoreApplication::sendEvent(d->editor->widget(), event);
        return;
    }
    QAbstractScrollArea::inputMethodEvent(event);
}

QVariant DataWindow::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (d->editor)
        return d->editor->widget()->inputMethodQuery(query);
    return QAbstractScrollArea::inputMethodQuery(query);
}

void DataWindow::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    d->placeEditor();
}

void DataWindow::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Waits until the focus has settled, since it may just be passing to the editor.
    QTimer::singleShot(0, this, [this] { d->placeEditor(); viewport()->update(); });
}

void DataWindow::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // Disabling with text pending runs placeEditor, where canEdit fails and the editor is hidden
    // with its text; enabling runs it again and the editor comes back.
    if (event->type() == QEvent::EnabledChange) {
        // A disabled control takes no typing: its editor goes, what was typed stays pending in it.
        if (!isEnabled() && d->editor && !d->editor->isModified())
            d->dropEditor();
        else
            d->placeEditor();
        viewport()->update();
    }
}

bool DataWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (d->graph && watched == d->graph->widget() && event->type() == QEvent::MouseMove && mousemove) {
        auto *me = static_cast<QMouseEvent *>(event);
        mousemove(ulong(me->buttons()), dwPxToUnitsX(me->position().toPoint().x()), dwPxToUnitsY(me->position().toPoint().y()));
        // The graph's widget still gets the move for itself.
        return false;
    }
    if (d->editor && watched == d->editor->widget()) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(event);
            if (keydown && keydown(ke->key(), ulong(ke->modifiers())) == 1)
                return true;
            // A spinning editor uses Up and Down to change its value, and an open list needs the
            // keys for itself, so neither moves the cell.
            const bool spin = d->editor->def().spin && (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down);
            if (spin || d->editor->popupVisible())
                return false;
            return d->handleNavigationKey(ke);
        }
        case QEvent::FocusOut:
            // Put off because placeEditor may delete the editor, which is still handling this
            // event.
            QTimer::singleShot(0, this, [this] { d->placeEditor(); viewport()->update(); });
            return false;
        case QEvent::MouseButtonDblClick: {
            // The first click of a double click brings the cell's editor up under the mouse; the second
            // is still the control's double click.
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() != Qt::LeftButton)
                return false;
            // The handler may have the editor deleted. The guarded pointer turns null then, and
            // the event is stopped instead of going on to a widget that is gone.
            const QPointer<QObject> alive(watched);
            d->raiseDoubleClicked(d->editor->widget()->mapTo(viewport(), me->position().toPoint()));
            return alive.isNull();   // an editor the handler took down gets no more of the event
        }
        default:
            return false;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool DataWindow::focusNextPrevChild(bool next)
{
    if (d->dropping)
        return true;
    if (d->model && m_currentRow >= 1 && d->hasFocusWithin()) {
        // Qt asks here when a Tab would leave a widget. It is replayed as a key, so Tab walks the
        // cells in the same way whether it came through the editor or not; past the last cell the
        // base class moves the focus out.
        QKeyEvent key(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
        if (d->handleNavigationKey(&key))
            return true;
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// --- the graph ------------------------------------------------------------------------------------------

int DataWindow::ObjectAtPointer(const QString &graph, int &series, int &dataPoint) const
{
    // Set to 0 first, so a control without a graph gives back defined values along with its result
    // of 0.
    series = 0;
    dataPoint = 0;
    return d->graph ? d->graph->ObjectAtPointer(graph, series, dataPoint) : 0;
}

QString DataWindow::CategoryName(const QString &graph, int category) const
{
    return d->graph ? d->graph->CategoryName(graph, category) : QString();
}

double DataWindow::GetData(const QString &graph, int series, int dataPoint) const
{
    return d->graph ? d->graph->GetData(graph, series, dataPoint) : 0.0;
}

// --- dwo ------------------------------------------------------------------------------------------------

QString DwObject::Type() const { return isNull() ? QString() : m_dw->Describe(m_name + QStringLiteral(".type")); }
QString DwObject::ColType() const
{
    if (isNull() || Type() != u"column")
        return {};
    return m_dw->Describe(m_name + QStringLiteral(".coltype"));
}
QString DwObject::X() const { return isNull() ? QString() : m_dw->Describe(m_name + QStringLiteral(".x")); }
QString DwObject::Y() const { return isNull() ? QString() : m_dw->Describe(m_name + QStringLiteral(".y")); }
QString DwObject::Describe(const QString &property) const
{
    return isNull() ? QString() : m_dw->Describe(m_name + u'.' + property);
}
Value DwObject::Primary(long row) const
{
    // An object that is not a column has no value in a row, so the result is a null value.
    if (isNull() || Type() != u"column")
        return {};
    return m_dw->GetItem(row, m_name);
}

} // namespace rt
