#pragma once

// The data window control: paints a data object over a data store and edits it in place.
//
//   rt::DataWindow dw_1(this);
//   dw_1.SetDataObject("dw_gg_lb");          // loads :/dataobjects/dw_gg_lb.json, owns a fresh store
//   dw_1.SetTransObject(rt::sqlca);
//   dw_1.Retrieve();                          // or Retrieve(rt::Value("A001"), …) with arguments
//   dw_1.clicked = [&](int, int, long row, const rt::DwObject &dwo) -> long {
//       if (dwo.Type() != "column") return 0; …; return 1;   // 1 keeps the focus where it was
//   };
//   dw_1.itemchanged = [&](long row, const rt::DwObject &dwo, const QString &data) -> long {
//       dw_1.AcceptText();                    // allowed: puts `data` into the row, no second event
//       return 0;                             // 0 accept, 1 reject and keep the focus, 2 reject and move on
//   };
//   dw_1.Modify("p_sel.X='224'");            // "" when done, an error text otherwise
//   dw_1.Describe("登记时间.coltype");        // "datetime"; "!" for a missing object, "?" for no value
//
// Rows are numbered from 1 over the rows in view; columns by name or by number (from 1). Every data
// operation forwards to the store by the platform's name, and the control repaints after it.
// Events are std::function members; a handler that is not set counts as returning 0. Events run on the
// GUI thread one at a time: while one runs, a nested change that would raise the same event again is
// delivered after the handler returns, never inside it.

#include "platform/value.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace rt {

class DataObject;
class DataStore;
class Transaction;
class DataWindow;

// The object of the data object that an event concerns (dwobject): null where the pointer is over none.
class DwObject
{
public:
    DwObject() = default;
    DwObject(const DataWindow *dw, const QString &name) : m_dw(dw), m_name(name) {}

    bool isNull() const { return m_dw == nullptr || m_name.isEmpty(); }
    explicit operator bool() const { return !isNull(); }

    QString Name() const { return m_name; }
    // "column", "text", "compute", "rectangle", "line", "picture", "graph"; "" for null.
    QString Type() const;
    // The column's type text ("char(50)", "datetime" …); "" for anything but a column.
    QString ColType() const;
    QString X() const;
    QString Y() const;
    // Any property, as Describe(name + "." + property) answers it.
    QString Describe(const QString &property) const;
    // The value of this column in a row of the primary buffer (dwo.Primary[row]); null for a non-column.
    Value Primary(long row) const;

    friend bool operator==(const DwObject &a, const DwObject &b)
    {
        return a.m_dw == b.m_dw && a.m_name == b.m_name;
    }

private:
    const DataWindow *m_dw = nullptr;   // Not owned.
    QString m_name;
};

// A presentation drawn by a widget of its own (the graph). The control hosts the widget over its whole
// area, tells it when the rows changed and forwards the graph operations to it.
class DwGraphView
{
public:
    virtual ~DwGraphView() = default;
    virtual QWidget *widget() = 0;
    // The rows, the data object or the redraw state changed: draw again from the control's store.
    virtual void refresh() = 0;
    // The part under the pointer of the graph named `graph`; sets series and data point (0 = none).
    virtual int ObjectAtPointer(const QString &graph, int &series, int &dataPoint) const = 0;
    virtual QString CategoryName(const QString &graph, int category) const = 0;
    virtual double GetData(const QString &graph, int series, int dataPoint) const = 0;
};

class DataWindow : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using GraphFactory = std::function<std::unique_ptr<DwGraphView>(DataWindow &)>;
    // Installed once by the graph module; a "graph" data object gets its view from it.
    static void SetGraphFactory(GraphFactory factory);

    explicit DataWindow(QWidget *parent = nullptr);
    ~DataWindow() override;

    // --- the data object and the store -------------------------------------------------------------
    // Loads :/dataobjects/<name>.json with a fresh store of its own; false (and no object) on failure.
    bool SetDataObject(const QString &name);
    QString DataObjectName() const;
    // Shows an existing store (a drop-down child, a store shared with another control); not owned.
    void SetDataStore(DataStore *store);
    DataStore *store() const { return m_store; }
    const DataObject *dataObject() const;

    // --- data operations, forwarded to the store -----------------------------------------------------
    int SetTransObject(Transaction &transaction);
    template<typename... Args>
    long Retrieve(const Args &...args) { return RetrieveArgs(QList<Value>{Value(args)...}); }
    long RetrieveArgs(const QList<Value> &args);
    // Retrieve, or, when the store's rows are still those a read would give (DataStore::IsCurrent),
    // no read: the control is left exactly as a read leaves it all the same.
    long RetrieveIfChanged() { return retrieve({}, true); }
    long InsertRow(long before);
    int DeleteRow(long row);
    // Accepts the typed text first; −1 when it is refused or the store fails.
    int Update();
    int Reset();
    long RowCount() const;
    long FilteredCount() const;
    long DeletedCount() const;
    long ModifiedCount() const;
    int SetItem(long row, const QString &column, const Value &value);
    int SetItem(long row, int column, const Value &value);
    Value GetItem(long row, const QString &column) const;        // dw_1.Object.<column>[row]
    QString GetItemString(long row, const QString &column) const; // null QString for null; "" for no row
    QString GetItemString(long row, int column) const;
    Value GetItemNumber(long row, const QString &column) const;   // Long/Decimal, or null
    Decimal GetItemDecimal(long row, const QString &column) const;
    QDate GetItemDate(long row, const QString &column) const;
    QDateTime GetItemDateTime(long row, const QString &column) const;
    QTime GetItemTime(long row, const QString &column) const;
    int SetFilter(const QString &expression);
    int Filter();
    long Find(const QString &expression, long start, long end) const;
    // The drop-down child of a dddw column; 1 and `child` set, or −1.
    int GetChild(const QString &column, DataStore *&child) const;

    // --- the current cell, selection and drawing -----------------------------------------------------
    long GetRow() const { return m_currentRow; }
    int SetRow(long row);
    int ScrollToRow(long row);                 // scrolls it into view and makes it the current row
    int SetColumn(const QString &column);
    int SetColumn(int column);
    int GetColumn() const { return m_currentColumn; }   // 0 when none
    QString GetColumnName() const;
    int SetFocus();
    int SetRedraw(bool on);
    int SelectRow(long row, bool select);     // row 0: every row
    bool IsSelected(long row) const;
    long GetSelectedRow(long afterRow) const; // the first selected row after `afterRow`, 0 when none
    // The first row shown at the top; rows in view run from here while they fit.
    long FirstRowOnPage() const;
    long LastRowOnPage() const;

    // --- the typed text ------------------------------------------------------------------------------
    // Puts the editor's text into the current cell: runs itemchanged; a text the column's type cannot
    // take is refused with a notice, the row keeping its value and the editor the text. 1 or −1.
    int AcceptText();
    QString GetText() const;                  // the editor's text ("" when no editor)
    int SetText(const QString &text);

    // --- object properties ---------------------------------------------------------------------------
    QString Describe(const QString &request) const;
    QString Modify(const QString &request);
    // Object.<name>.<property> read and written as text, as the platform's property access does.
    QString ObjectProperty(const QString &object, const QString &property) const;
    QString SetObjectProperty(const QString &object, const QString &property, const QString &value);

    // --- the graph presentation ----------------------------------------------------------------------
    int ObjectAtPointer(const QString &graph, int &series, int &dataPoint) const;
    QString CategoryName(const QString &graph, int category) const;
    double GetData(const QString &graph, int series, int dataPoint) const;

    // --- geometry for callers and tests (in the control's viewport pixels) ----------------------------
    // The box of an object in a row (0 for objects outside the detail band); empty when not in view.
    QRect ObjectRect(const QString &object, long row = 0) const;
    // The text an object shows: in a row of the detail band, or for a band without rows (row 0 for the
    // header and summary; a group trailer by the last row of its group). Null when it is not shown.
    QString DisplayedText(const QString &object, long row = 0) const;
    // The object and row under a viewport point, as clicked would report them.
    DwObject ObjectAt(const QPoint &viewportPos, long *row = nullptr) const;

    // --- events --------------------------------------------------------------------------------------
    // Results: 0 carry on; 1 keeps the current row and column (and the focus) where they were.
    std::function<long(int xpos, int ypos, long row, const DwObject &dwo)> clicked;
    std::function<long(int xpos, int ypos, long row, const DwObject &dwo)> doubleclicked;
    // 0 accept the data; 1 reject it and keep the focus in the cell; 2 reject it and let the focus move.
    std::function<long(long row, const DwObject &dwo, const QString &data)> itemchanged;
    std::function<long(long currentrow)> rowfocuschanged;
    // The user event bound to key-down: every key pressed while the control or its editor has the focus.
    std::function<long(int key, unsigned long keyflags)> keydown;
    // The user event bound to mouse-move, also over a graph; positions in window units.
    std::function<long(unsigned long flags, int xpos, int ypos)> mousemove;

    class Private;
    Private *d_func() const { return d.get(); }   // for the control's own parts

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class DwObject;
    long retrieve(const QList<Value> &args, bool unlessCurrent);
    std::unique_ptr<Private> d;
    DataStore *m_store = nullptr;   // d's own store, or one given by SetDataStore (not owned then)
    long m_currentRow = 0;
    int m_currentColumn = 0;
};

} // namespace rt
