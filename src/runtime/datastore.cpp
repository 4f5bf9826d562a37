/*
 * Keeps a data object and a transaction behind a private Impl and answers the row, item, filter
 * and group calls made on a store. SetTransObject records the transaction that transObject hands
 * back. The other calls answer with fixed results: -1 for an action that was not carried out, 0
 * for a count, and an empty value for an item.
 */
#include "runtime/datastore.h"

#include "runtime/dataobject.h"

namespace rt {

// The object is held by shared ownership, while the transaction is a plain pointer that is not
// deleted here. Whoever passes a transaction in must keep it alive for as long as transObject may
// be used.
struct DataStore::Impl
{
    std::shared_ptr<DataObject> object;
    Transaction *trans = nullptr;
};

DataStore::DataStore() : d(std::make_unique<Impl>()) {}
// Delegating first means the Impl already exists when SetDataObject runs. The result code is not
// passed on; a caller who needs it calls SetDataObject directly.
DataStore::DataStore(const QString &name) : DataStore() { SetDataObject(name); }
// Defined below Impl because the unique_ptr needs the complete type to delete it.
DataStore::~DataStore() = default;
int DataStore::SetDataObject(const QString &) { return -1; }
int DataStore::SetDataObject(std::shared_ptr<const DataObject>) { return -1; }
// A store may have no data object, hence the test: its name is then empty.
QString DataStore::DataObjectName() const { return d->object ? d->object->name : QString(); }
// The pointer is borrowed and stays valid only while the store holds the object.
const DataObject *DataStore::dataObject() const { return d->object.get(); }
QString DataStore::lastError() const { return {}; }
int DataStore::SetTransObject(Transaction &t) { d->trans = &t; return 1; }
Transaction *DataStore::transObject() const { return d->trans; }
long DataStore::RetrieveArgs(const QList<Value> &) { return -1; }
int DataStore::Update() { return -1; }
int DataStore::ResetUpdate() { return 1; }
long DataStore::InsertRow(long) { return -1; }
int DataStore::DeleteRow(long) { return -1; }
int DataStore::Reset() { return 1; }
long DataStore::ImportRows(const QList<QList<Value>> &) { return -1; }
long DataStore::RowCount() const { return 0; }
long DataStore::FilteredCount() const { return 0; }
long DataStore::DeletedCount() const { return 0; }
long DataStore::ModifiedCount() const { return 0; }
int DataStore::SetItem(long, const QString &, const Value &) { return -1; }
int DataStore::SetItem(long, int, const Value &) { return -1; }
Value DataStore::GetItem(long, const QString &, DwBuffer, bool) const { return {}; }
Value DataStore::GetItem(long, int, DwBuffer, bool) const { return {}; }
QString DataStore::GetItemString(long, const QString &) const { return {}; }
QString DataStore::GetItemString(long, int) const { return {}; }
Value DataStore::GetItemNumber(long, const QString &) const { return {}; }
Decimal DataStore::GetItemDecimal(long, const QString &) const { return {}; }
QDate DataStore::GetItemDate(long, const QString &) const { return {}; }
QDateTime DataStore::GetItemDateTime(long, const QString &) const { return {}; }
QTime DataStore::GetItemTime(long, const QString &) const { return {}; }
// Agrees with ModifiedCount: no row or item is reported as changed.
DwItemStatus DataStore::GetItemStatus(long, int, DwBuffer) const { return DwItemStatus::NotModified; }
DwItemStatus DataStore::GetRowStatus(long, DwBuffer) const { return DwItemStatus::NotModified; }
int DataStore::SetFilter(const QString &) { return -1; }
int DataStore::Filter() { return -1; }
QString DataStore::FilterText() const { return QStringLiteral("?"); }
long DataStore::Find(const QString &, long, long) const { return -1; }
int DataStore::SetSort(const QString &) { return -1; }
int DataStore::Sort() { return -1; }
Value DataStore::Evaluate(const QString &, long) const { return {}; }
Value DataStore::ComputeValue(const QString &, long) const { return {}; }
int DataStore::GroupCount() const { return 0; }
// On false neither output is written, so a caller must check the result before reading the range.
bool DataStore::GroupRange(long, int, long &, long &) const { return false; }
bool DataStore::IsGroupEnd(long, int) const { return false; }
// The reference keeps whatever the caller had in it, so only the -1 tells that no child was found.
int DataStore::GetChild(const QString &, DataStore *&) { return -1; }
DataStore *DataStore::child(const QString &) { return nullptr; }
QString DataStore::Describe(const QString &) const { return QStringLiteral("!"); }
// Answers with a message, not a number, so it cannot be tested like the int results around it.
QString DataStore::Modify(const QString &) { return QStringLiteral("not implemented"); }
int DataStore::ColumnCount() const { return 0; }
// A miss is 0 here but -1 in DataObject::columnIndex, so the two results need different tests.
int DataStore::ColumnIndex(const QString &) const { return 0; }
QString DataStore::ColumnName(int) const { return {}; }
int DataStore::subscribe(std::function<void()>) { return 0; }
void DataStore::unsubscribe(int) {}

} // namespace rt
