#pragma once

// A data store: the rows of a data object without a widget — retrieve, edit, filter, find, update.
//
//   rt::DataStore ds("dw_gg_lb");            // or ds.SetDataObject("dw_gg_lb")
//   ds.SetTransObject(rt::sqlca);
//   long n = ds.Retrieve();                   // or Retrieve(rt::Value("A001")), −1 on error
//   ds.SetFilter("金额 > 100"); ds.Filter();
//   long row = ds.InsertRow(0);               // appended, initial values set
//   ds.SetItem(row, "广告编号", rt::Value("A9"));
//   if (ds.Update() == 1) rt::sqlca.Commit(); else rt::sqlca.Rollback();
//
// Rows are numbered from 1 over the rows in view (the primary buffer); columns by name or by number
// from 1. Texts are held as UTF-8 and dates as day numbers; a QString is made only when asked for.

#include "platform/value.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace rt {

class DataObject;
class Transaction;
class ExprContext;

enum class DwBuffer : std::uint8_t { Primary, Filter, Delete };
enum class DwItemStatus : std::uint8_t { NotModified, DataModified, New, NewModified };

class DataStore
{
public:
    DataStore();
    explicit DataStore(const QString &dataObjectName);
    ~DataStore();
    DataStore(const DataStore &) = delete;
    DataStore &operator=(const DataStore &) = delete;

    // --- the definition ---------------------------------------------------------------------------
    // Loads :/dataobjects/<name>.json; 1, or −1 (and no object) on failure. Drops every row.
    int SetDataObject(const QString &name);
    // Uses a definition already loaded (each store keeps its own copy, so Modify stays local).
    int SetDataObject(std::shared_ptr<const DataObject> object);
    QString DataObjectName() const;
    const DataObject *dataObject() const;
    QString lastError() const;     // why the last failing call failed (for logs and tests)

    // --- the database ------------------------------------------------------------------------------
    int SetTransObject(Transaction &transaction);
    Transaction *transObject() const;

    template<typename... Args>
    long Retrieve(const Args &...args) { return RetrieveArgs(QList<Value>{Value(args)...}); }
    // Replaces every row (pending changes dropped), applies the filter in force; the row count or −1.
    long RetrieveArgs(const QList<Value> &args);
    // True while the rows held are exactly those Retrieve(args) would read now: read by it, nothing
    // changed in them since, and the file unchanged since (by this connection or any other). A
    // SELECT whose result depends on the clock is not one to ask this about.
    bool IsCurrent(const QList<Value> &args = {}) const;
    // Retrieve, unless IsCurrent: then the rows stay and only the filter in force is applied again,
    // which leaves them as a read would. The row count or −1.
    long RetrieveIfChangedArgs(const QList<Value> &args = {});
    // Writes every pending delete, insert and change in the open write transaction; 1 or −1.
    int Update();
    // Marks every row not modified and forgets the pending deletes (as a successful Update does).
    int ResetUpdate();

    // --- rows ---------------------------------------------------------------------------------------
    // A new row with the initial values before `before` (0 or beyond the end: appended); its number.
    long InsertRow(long before);
    // Moves the row to the delete buffer (a new row is simply dropped); 1 or −1.
    int DeleteRow(long row);
    // Moves rows [start, end] of buffer `from` before row `before` of buffer `to` (0 or beyond the end:
    // appended), keeping their values and statuses; only within this store (`target` is this store).
    // A new row moved to the delete buffer is dropped, as DeleteRow drops it. 1 or −1.
    int RowsMove(long start, long end, DwBuffer from, DataStore &target, long before, DwBuffer to);
    // Removes every row of every buffer; nothing pending afterwards.
    int Reset();
    // Appends rows (values by column position) to the primary buffer as retrieved rows, then filters
    // them; for external objects the program fills. The number of rows added, or −1 for a bad value.
    long ImportRows(const QList<QList<Value>> &rows);
    // The same for `rows` rows of texts only, in the first `columns` columns, which must all be text
    // columns. texts(first, count, out) fills out[k * columns + c] with the UTF-8 text of row
    // first + k (0-based) in column c, a view without data for a null value; a view of the same bytes
    // as the column before it in that row is held once. No Value is made per cell, so a long list is
    // imported at the cost of copying its bytes once; a long one is built on several threads, which
    // may call `texts` at the same time for different rows.
    using TextsOfRows = std::function<void(std::size_t first, std::size_t count, std::string_view *out)>;
    long ImportTexts(std::size_t rows, int columns, const TextsOfRows &texts);

    long RowCount() const;         // rows in view
    long FilteredCount() const;
    long DeletedCount() const;
    long ModifiedCount() const;    // rows in view and filtered out that are new-modified or modified

    // --- items --------------------------------------------------------------------------------------
    // Converts to the column's type (a text for a number column is parsed); 1, or −1 for a bad row,
    // column or value.
    int SetItem(long row, const QString &column, const Value &value);
    int SetItem(long row, int column, const Value &value);
    Value GetItem(long row, const QString &column, DwBuffer buffer = DwBuffer::Primary,
                  bool original = false) const;
    Value GetItem(long row, int column, DwBuffer buffer = DwBuffer::Primary, bool original = false) const;
    QString GetItemString(long row, const QString &column) const;  // null QString for null or no row
    QString GetItemString(long row, int column) const;
    Value GetItemNumber(long row, const QString &column) const;    // Long/Decimal/Double, or null
    Decimal GetItemDecimal(long row, const QString &column) const;
    QDate GetItemDate(long row, const QString &column) const;
    QDateTime GetItemDateTime(long row, const QString &column) const;
    QTime GetItemTime(long row, const QString &column) const;

    DwItemStatus GetItemStatus(long row, int column, DwBuffer buffer = DwBuffer::Primary) const;
    DwItemStatus GetRowStatus(long row, DwBuffer buffer = DwBuffer::Primary) const;

    // --- filter, find, sort -------------------------------------------------------------------------
    // Sets the filter for the next Filter(); "" = none. −1 (filter in force unchanged) when it does
    // not parse.
    int SetFilter(const QString &expression);
    // Applies the filter set: rows failing it go to the filter buffer, rows passing come back. 1 / −1.
    int Filter();
    // The filter in force, byte for byte as set; "?" when none.
    QString FilterText() const;
    // The first row in [start, end] (end may be below start: searched backwards) for which the
    // expression is true; 0 when none, −1 when it cannot be parsed, −5 for bad arguments.
    long Find(const QString &expression, long start, long end) const;
    // "col A, col2 D" (or the object's "sort"); Sort() orders the rows in view by it.
    int SetSort(const QString &def);
    int Sort();

    // --- computed values and groups (for the control) ----------------------------------------------
    // An expression of the object (computed field, colour) for a row in view (1-based; 0 for rows
    // independent ones such as sums over all). Parsed once per text and kept. Null when invalid.
    Value Evaluate(const QString &expression, long row) const;
    // Consecutive rows in view and their texts: texts[k] is the text of row first + k (0-based), a
    // view without data for a null value. The texts of a text column's own cells stay valid until the
    // rows change (`lasting`); computed ones only until `each` returns.
    struct TextRun
    {
        std::size_t first = 0;
        std::size_t count = 0;
        const std::string_view *texts = nullptr;
        bool lasting = false;
    };
    // Evaluates a text expression once parsed for every row in view and hands the results to `each`
    // a run of rows at a time, in order. A text column by itself is read from its cells; `inParallel`
    // many rows of it are read on several threads, and `each` is then called at the same time for
    // different runs. The rows visited, or −1 when the expression does not parse or gives no text.
    long ForEachText(const QString &expression, const std::function<void(const TextRun &)> &each,
                     bool inParallel = false) const;
    // The value of the computed field `name` in a row.
    Value ComputeValue(const QString &name, long row) const;
    int GroupCount() const;
    // The first and last row in view of `row`'s group at `level` (1-based); false when none.
    bool GroupRange(long row, int level, long &first, long &last) const;
    // True when `row` is the last row of its group at `level`: the control draws the trailer after it.
    bool IsGroupEnd(long row, int level) const;

    // --- drop-down children ---------------------------------------------------------------------------
    // The child store of a dddw column; 1 and `child` set, or −1. The child is retrieved once, the
    // first time this store is retrieved or gets a row (or at once, when asked for after that).
    int GetChild(const QString &column, DataStore *&child);
    DataStore *child(const QString &column);

    // --- definition properties ----------------------------------------------------------------------
    // "DataWindow.Table.Filter", "DataWindow.Column.Count", "#n.name", "<column>.coltype" … ;
    // "!" for a missing object, "?" for a property without value.
    QString Describe(const QString &request) const;
    // Definition properties (a column's Values, an object's text or tag …); "" when done.
    QString Modify(const QString &request);

    // --- columns ------------------------------------------------------------------------------------
    int ColumnCount() const;
    int ColumnIndex(const QString &name) const;   // 1-based; 0 when none
    QString ColumnName(int column) const;

    // Called after every change of rows or values (the control repaints); returns an id for removal.
    int subscribe(std::function<void()> changed);
    void unsubscribe(int id);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace rt
