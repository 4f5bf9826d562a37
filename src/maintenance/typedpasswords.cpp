#include "maintenance/typedpasswords.h"

#include "datawindow/datastore.h"
#include "platform/passwordhash.h"

namespace maintenance {

TypedPasswords::TypedPasswords(rt::DataStore &store, const QString &column) : m_store(store), m_column(column)
{
    const int index = column.isEmpty() ? 0 : store.ColumnIndex(column);
    if (index < 1)
        return;
    for (long row = 1; row <= store.RowCount(); ++row) {
        const rt::DwItemStatus status = store.GetItemStatus(row, index);
        if (status != rt::DwItemStatus::DataModified && status != rt::DwItemStatus::NewModified)
            continue;
        const rt::Value value = store.GetItem(row, index);
        const QString text = value.isNull() ? QString() : value.text();
        // A value still equal to the stored form it was read with was not typed: never hash a hash.
        const rt::Value original = store.GetItem(row, index, rt::DwBuffer::Primary, true);
        if (!original.isNull() && original == value && rt::PasswordHash::isHashed(text))
            continue;
        // An emptied field is an empty password, stored like any other.
        store.SetItem(row, index, rt::Value(rt::PasswordHash::make(text)));
        m_typed.append({row, text});
    }
}

void TypedPasswords::restore()
{
    const int index = m_store.ColumnIndex(m_column);
    for (const Typed &typed : m_typed)
        m_store.SetItem(typed.row, index, typed.text.isNull() ? rt::Value() : rt::Value(typed.text));
    m_typed.clear();
}

} // namespace maintenance
