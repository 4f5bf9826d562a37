/*
 * Answers the data, layout and input calls of a scroll-area control and of the DwObject handles
 * that refer to it. The control records an object name and a store pointer; its data calls return
 * fixed results without consulting either. Most events go straight to the base class, while
 * painting and scrolling work on the viewport. A DwObject turns each property question into a
 * Describe call on its control, using its own name as prefix.
 */
#include "runtime/datawindow.h"

#include <QPainter>

namespace rt {

// Placeholder bodies: the control's working parts follow with the data store.
class DataWindow::Private
{
public:
    // The last name given to SetDataObject, separate from QObject's own objectName property.
    QString objectName;
};

namespace {
// The static inside the function is built on first use, so a factory can be set even during
// another file's static initialisation. Returning a reference lets the setter assign to it in
// place.
DataWindow::GraphFactory &graphFactory()
{
    static DataWindow::GraphFactory factory;
    return factory;
}
} // namespace

// One factory serves the whole process, and a later call replaces the earlier one for every
// control.
void DataWindow::SetGraphFactory(GraphFactory factory) { graphFactory() = std::move(factory); }

DataWindow::DataWindow(QWidget *parent) : QAbstractScrollArea(parent), d(std::make_unique<Private>()) {}
// Stands after Private because the unique_ptr can only delete a complete type.
DataWindow::~DataWindow() = default;

// The name is recorded although the result is false, so DataObjectName tells what was last asked
// for, not what was loaded.
bool DataWindow::SetDataObject(const QString &name) { d->objectName = name; return false; }
QString DataWindow::DataObjectName() const { return d->objectName; }
// Only the pointer changes: no repaint is requested and no row or column is reset.
void DataWindow::SetDataStore(DataStore *store) { m_store = store; }
const DataObject *DataWindow::dataObject() const { return nullptr; }

int DataWindow::SetTransObject(Transaction &) { return -1; }
long DataWindow::RetrieveArgs(const QList<Value> &) { return -1; }
long DataWindow::InsertRow(long) { return -1; }
int DataWindow::DeleteRow(long) { return -1; }
int DataWindow::Update() { return -1; }
int DataWindow::Reset() { return -1; }
long DataWindow::RowCount() const { return 0; }
long DataWindow::FilteredCount() const { return 0; }
long DataWindow::DeletedCount() const { return 0; }
long DataWindow::ModifiedCount() const { return 0; }
int DataWindow::SetItem(long, const QString &, const Value &) { return -1; }
int DataWindow::SetItem(long, int, const Value &) { return -1; }
Value DataWindow::GetItem(long, const QString &) const { return {}; }
QString DataWindow::GetItemString(long, const QString &) const { return {}; }
QString DataWindow::GetItemString(long, int) const { return {}; }
Value DataWindow::GetItemNumber(long, const QString &) const { return {}; }
Decimal DataWindow::GetItemDecimal(long, const QString &) const { return {}; }
QDate DataWindow::GetItemDate(long, const QString &) const { return {}; }
QDateTime DataWindow::GetItemDateTime(long, const QString &) const { return {}; }
QTime DataWindow::GetItemTime(long, const QString &) const { return {}; }
int DataWindow::SetFilter(const QString &) { return -1; }
int DataWindow::Filter() { return -1; }
long DataWindow::Find(const QString &, long, long) const { return -1; }
// Leaves the child reference as the caller set it; the -1 has to be checked before the reference
// is used.
int DataWindow::GetChild(const QString &, DataStore *&) const { return -1; }

int DataWindow::SetRow(long) { return -1; }
int DataWindow::ScrollToRow(long) { return -1; }
int DataWindow::SetColumn(const QString &) { return -1; }
int DataWindow::SetColumn(int) { return -1; }
QString DataWindow::GetColumnName() const { return {}; }
// Forwards to QWidget's setFocus, which differs from this method only in the case of its first
// letter. The 1 says the request was made, not that the focus has arrived: Qt may delay it until
// the window is active.
int DataWindow::SetFocus() { setFocus(); return 1; }
// While updates are off, Qt delivers no paint events to the control, so each call with false needs
// a later one with true. Switching back on schedules a repaint by itself.
int DataWindow::SetRedraw(bool on) { setUpdatesEnabled(on); return 1; }
int DataWindow::SelectRow(long, bool) { return -1; }
bool DataWindow::IsSelected(long) const { return false; }
long DataWindow::GetSelectedRow(long) const { return 0; }
long DataWindow::FirstRowOnPage() const { return 0; }
long DataWindow::LastRowOnPage() const { return 0; }

int DataWindow::AcceptText() { return 1; }
QString DataWindow::GetText() const { return {}; }
int DataWindow::SetText(const QString &) { return -1; }

QString DataWindow::Describe(const QString &) const { return QStringLiteral("!"); }
// Returns the request unchanged, so the result is empty only for an empty request.
QString DataWindow::Modify(const QString &request) { return request; }
QString DataWindow::ObjectProperty(const QString &, const QString &) const { return QStringLiteral("!"); }
QString DataWindow::SetObjectProperty(const QString &, const QString &, const QString &) { return QStringLiteral("!"); }

// Both outputs are cleared before returning, so a caller never reads stale series or point numbers
// after a 0.
int DataWindow::ObjectAtPointer(const QString &, int &series, int &dataPoint) const { series = dataPoint = 0; return 0; }
QString DataWindow::CategoryName(const QString &, int) const { return {}; }
double DataWindow::GetData(const QString &, int, int) const { return 0; }

QRect DataWindow::ObjectRect(const QString &, long) const { return {}; }
// The row pointer is optional. When given, it is set to 0, which stands for no row.
DwObject DataWindow::ObjectAt(const QPoint &, long *row) const { if (row) *row = 0; return {}; }

// The painter has to be opened on the viewport, since a scroll area's paint events belong to that
// inner widget and not to the frame around it.
void DataWindow::paintEvent(QPaintEvent *) { QPainter p(viewport()); }
void DataWindow::resizeEvent(QResizeEvent *event) { QAbstractScrollArea::resizeEvent(event); }
// Repaints the whole viewport whatever the distance, so the two offsets are not needed.
void DataWindow::scrollContentsBy(int, int) { viewport()->update(); }
void DataWindow::mousePressEvent(QMouseEvent *event) { QAbstractScrollArea::mousePressEvent(event); }
void DataWindow::mouseDoubleClickEvent(QMouseEvent *event) { QAbstractScrollArea::mouseDoubleClickEvent(event); }
void DataWindow::mouseMoveEvent(QMouseEvent *event) { QAbstractScrollArea::mouseMoveEvent(event); }
// The base class turns the arrow and page keys into scrolling, which would be lost without this
// call.
void DataWindow::keyPressEvent(QKeyEvent *event) { QAbstractScrollArea::keyPressEvent(event); }
void DataWindow::inputMethodEvent(QInputMethodEvent *event) { QAbstractScrollArea::inputMethodEvent(event); }
QVariant DataWindow::inputMethodQuery(Qt::InputMethodQuery query) const { return QAbstractScrollArea::inputMethodQuery(query); }
void DataWindow::focusInEvent(QFocusEvent *event) { QAbstractScrollArea::focusInEvent(event); }
void DataWindow::focusOutEvent(QFocusEvent *event) { QAbstractScrollArea::focusOutEvent(event); }
void DataWindow::changeEvent(QEvent *event) { QAbstractScrollArea::changeEvent(event); }
// A true result would keep the event from reaching the watched object, so the base class's
// decision is returned as it is.
bool DataWindow::eventFilter(QObject *watched, QEvent *event) { return QAbstractScrollArea::eventFilter(watched, event); }
bool DataWindow::focusNextPrevChild(bool next) { return QAbstractScrollArea::focusNextPrevChild(next); }

// The null test must come first, because m_dw is dereferenced right after it. A handle named "t_1"
// asks its control for "t_1.type". An empty answer therefore comes from a null handle, whereas the
// control itself answers "!".
QString DwObject::Type() const { return isNull() ? QString() : m_dw->Describe(m_name + QStringLiteral(".type")); }
QString DwObject::ColType() const { return isNull() ? QString() : m_dw->Describe(m_name + QStringLiteral(".coltype")); }
QString DwObject::X() const { return isNull() ? QString() : m_dw->Describe(m_name + QStringLiteral(".x")); }
QString DwObject::Y() const { return isNull() ? QString() : m_dw->Describe(m_name + QStringLiteral(".y")); }
QString DwObject::Describe(const QString &property) const
{
    // The property is appended after a dot unchecked, so a property that itself contains dots
    // reaches the control whole.
    return isNull() ? QString() : m_dw->Describe(m_name + u'.' + property);
}
// The handle's name serves as the column name, and the row goes to GetItem unchanged.
Value DwObject::Primary(long row) const { return isNull() ? Value() : m_dw->GetItem(row, m_name); }

} // namespace rt
