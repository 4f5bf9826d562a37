#include "maintenance/maintenancesteps.h"

#include "maintenance/typedpasswords.h"
#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "platform/messagebox.h"
#include "platform/transaction.h"

#include <QStringList>

namespace maintenance {

void notice(const QString &text)
{
    rt::MessageBox(text::Title, text);
}

bool confirm(const QString &question)
{
    return rt::MessageBox(text::Title, question, rt::Question, rt::YesNo, 2) == 1;
}

namespace {

// How many stored records hold `key` in the sheet's key column.
qint64 storedWithKey(const SheetSpec &def, const QString &key)
{
    // Table and column are the program's own names; the key is bound.
    const QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(def.table, def.keyColumn);
    rt::Value count(std::int64_t(0));
    rt::sqlca.SelectInto(sql, {rt::Value(key)}, {&count});
    return count.toLong();
}

} // namespace

bool commitWrites(const QString &where)
{
    if (rt::sqlca.Commit() == 0)
        return true;
    rt::DatabaseErrorBox(QStringLiteral("“%1”保存的内容没能提交到数据库，什么也没有保存（已输入的内容都还在）。").arg(where),
                         rt::sqlca.SQLErrText);
    return false;
}

void MaintenanceSteps::acceptStep()
{
    m_dw.AcceptText();
}

bool MaintenanceSteps::currentRowCheck(long row)
{
    if (row >= 1 && row <= m_dw.RowCount())
        return true;
    notice(text::NothingToSave);
    return false;
}

bool MaintenanceSteps::saveConfirmation()
{
    return confirm(text::SaveQuestion);
}

bool MaintenanceSteps::keyCheck(long row)
{
    // Not trimmed: a key of blanks is a key.
    if (m_dw.GetItemString(row, m_spec.keyColumn).isEmpty()) {
        notice(m_spec.keyEmptyNotice);
        return false;
    }
    if (!m_spec.nameColumn.isEmpty() && m_dw.GetItemString(row, m_spec.nameColumn).isEmpty()) {
        notice(m_spec.nameEmptyNotice);
        return false;
    }
    return true;
}

bool MaintenanceSteps::duplicateCount(long row)
{
    if (storedWithKey(m_spec, m_dw.GetItemString(row, m_spec.keyColumn)) > 0) {
        notice(m_spec.duplicateNotice);
        return false;
    }
    return true;
}

int MaintenanceSteps::update()
{
    // The typed text goes into its row before its password is converted; a refused text fails the
    // update as the data window's own update would.
    rt::DataStore *store = m_dw.store();
    if (!store || m_dw.AcceptText() != 1) {
        rt::sqlca.Rollback();
        return -1;
    }
    TypedPasswords typed(*store, m_spec.passwordColumn);
    if (m_dw.Update() == 1 && commitWrites(m_dw.parentWidget() ? m_dw.parentWidget()->windowTitle() : QString()))
        return 1;
    rt::sqlca.Rollback();
    typed.restore();
    return -1;
}

bool MaintenanceSteps::writeStep(const std::function<void()> &onSaved)
{
    if (update() == 1) {
        if (onSaved)
            onSaved();
        notice(text::Saved);
        return true;
    }
    notice(text::SaveFailed);
    return false;
}

bool MaintenanceSteps::rowCheck()
{
    if (m_dw.RowCount() > 0)
        return true;
    notice(text::NothingToDelete);
    return false;
}

namespace {

// Whether removing `row` (with the removals already pending, which the same update writes) leaves the
// table without any account: the row is the last one in view and no stored account outside it stays.
bool removesTheLastAccount(rt::DataWindow &dw, const SheetSpec &def, long row)
{
    rt::DataStore *store = dw.store();
    if (!store || dw.RowCount() > 1 || store->FilteredCount() > 0)
        return false;
    QStringList removed;
    auto readKey = [&](long r, rt::DwBuffer buffer) {
        const rt::Value v = store->GetItem(r, def.keyColumn, buffer, true);
        if (v.kind() == rt::Value::Kind::Text && !removed.contains(v.text()))
            removed << v.text();
    };
    readKey(row, rt::DwBuffer::Primary);
    for (long r = 1; r <= store->DeletedCount(); ++r)
        readKey(r, rt::DwBuffer::Delete);
    if (removed.isEmpty())
        return false;   // nothing stored goes
    rt::Value total(std::int64_t(-1));
    rt::sqlca.SelectInto(QStringLiteral("SELECT count(*) FROM %1").arg(def.table), {}, {&total});
    if (rt::sqlca.SQLCode != 0)
        return false;
    qint64 left = total.toLong();
    for (const QString &key : removed)
        left -= storedWithKey(def, key);
    return left <= 0;
}

} // namespace

bool MaintenanceSteps::defaultAccountGuard(long row)
{
    if (!m_spec.guardDefaultAccount)
        return true;
    // Nobody could log in any more.
    if (removesTheLastAccount(m_dw, m_spec, row)) {
        notice(text::DefaultAccount);
        return false;
    }
    // The delete finds its row by the key it was read with, so a default account renamed but not yet
    // saved is still the default account; a name typed but not yet accepted counts as well.
    QStringList names{m_dw.GetItemString(row, m_spec.keyColumn)};
    if (rt::DataStore *store = m_dw.store())
        if (const rt::Value read = store->GetItem(row, m_spec.keyColumn, rt::DwBuffer::Primary, true);
            read.kind() == rt::Value::Kind::Text)
            names << read.text();
    if (m_dw.GetRow() == row && m_dw.GetColumnName() == m_spec.keyColumn)
        names << m_dw.GetText();
    for (const QString &account : names) {
        if (!account.isNull() && account == text::DefaultAccountName) {
            notice(text::DefaultAccount);
            return false;
        }
    }
    return true;
}

bool MaintenanceSteps::deleteConfirmation()
{
    return confirm(m_spec.deleteQuestion);
}

bool MaintenanceSteps::removeAndWriteStep(long row)
{
    m_dw.DeleteRow(row);
    if (update() == 1) {
        notice(text::Deleted);
        return true;
    }
    notice(text::DeleteFailed);
    return false;
}

bool MaintenanceSteps::save(bool runDuplicateCount, const std::function<void()> &onSaved)
{
    acceptStep();
    const long row = m_dw.GetRow();
    if (!currentRowCheck(row) || !saveConfirmation() || !keyCheck(row))
        return false;
    if (runDuplicateCount && !duplicateCount(row))
        return false;
    return writeStep(onSaved);
}

bool MaintenanceSteps::remove()
{
    if (!rowCheck())
        return false;
    long row = m_dw.GetRow();
    // Rows shown but none current: the record shown is the first.
    if (row < 1)
        row = 1;
    if (!defaultAccountGuard(row) || !deleteConfirmation())
        return false;
    return removeAndWriteStep(row);
}

} // namespace maintenance
