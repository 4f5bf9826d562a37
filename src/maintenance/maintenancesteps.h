#pragma once

// The steps of the maintenance windows' 保存 and 删除 scripts, shared with the single-record editors.
// Each step shows its own notice or question and answers whether the script goes on:
//
//   maintenance::MaintenanceSteps steps(dw_1, maintenance::yhglSpec());
//   // 保存
//   steps.acceptStep();
//   long row = dw_1.GetRow();
//   if (!steps.currentRowCheck(row) || !steps.saveConfirmation() || !steps.keyCheck(row)) return;
//   if (cb_3->isEnabled() && !steps.duplicateCount(row)) return;
//   if (steps.writeStep([&] { /* flags of the saved state, before "保存成功" */ })) Close(this);
//   // 删除
//   if (!steps.rowCheck()) return;
//   long row = dw_1.GetRow();
//   if (!steps.defaultAccountGuard(row) || !steps.deleteConfirmation()) return;
//   if (steps.removeAndWriteStep(row)) Close(this);
//
// or the whole scripts at once: steps.save(runDuplicateCount, onSaved) and steps.remove().

#include "maintenance/sheetspec.h"

#include <QString>

#include <functional>
#include <utility>

namespace rt {
class DataWindow;
}

namespace maintenance {

namespace text {
inline const QString Title = QStringLiteral("提示");
inline const QString SaveQuestion = QStringLiteral("您确定要保存当前信息吗?");
inline const QString NothingToSave = QStringLiteral("当前无信息可以保存");
inline const QString Saved = QStringLiteral("保存成功");
inline const QString SaveFailed = QStringLiteral("保存失败");
inline const QString NothingToDelete = QStringLiteral("当前没有可删除的记录");
inline const QString DefaultAccount = QStringLiteral("系统默认用户不能删除");
inline const QString Deleted = QStringLiteral("删除成功");
inline const QString DeleteFailed = QStringLiteral("删除失败");
inline const QString DefaultAccountName = QStringLiteral("amdin");
} // namespace text

// The notice box and the confirmation box (true only on Yes).
void notice(const QString &text);
bool confirm(const QString &question);
// COMMIT of what the window `where` wrote. When it fails the runtime's database box says why (before
// the window's own failure notice), and every store written is pending again as before its update.
bool commitWrites(const QString &where);

class MaintenanceSteps
{
public:
    // `dw` is not owned and must outlive the steps.
    MaintenanceSteps(rt::DataWindow &dw, SheetSpec def) : m_dw(dw), m_spec(std::move(def)) {}

    const SheetSpec &def() const { return m_spec; }

    // --- 保存 -----------------------------------------------------------------------------------
    // AcceptText; its result is not examined.
    void acceptStep();
    // A row to save must exist (every record may have been deleted): "当前无信息可以保存" otherwise.
    bool currentRowCheck(long row);
    bool saveConfirmation();
    // The key (then, where the sheet has one, the name column) of `row` must not be null or "";
    // blanks pass.
    bool keyCheck(long row);
    // Refuses a key that already exists in the table ("…重复"); a count that fails counts as 0.
    bool duplicateCount(long row);
    // Update, then COMMIT, `onSaved`, "保存成功" — or ROLLBACK, "保存失败". Typed passwords are written in
    // the stored form; after a failure the typed text is kept for the next save.
    bool writeStep(const std::function<void()> &onSaved = {});

    // --- 删除 -----------------------------------------------------------------------------------
    bool rowCheck();
    // The default account "amdin" (exactly, as read, as held or as typed) cannot be deleted, nor can the
    // last account that is left; only where the sheet guards it.
    bool defaultAccountGuard(long row);
    bool deleteConfirmation();
    // DeleteRow, then Update: COMMIT and "删除成功", or ROLLBACK and "删除失败" with the removal pending.
    bool removeAndWriteStep(long row);

    // --- the whole scripts ----------------------------------------------------------------------
    // true when the rows were written.
    bool save(bool runDuplicateCount, const std::function<void()> &onSaved = {});
    bool remove();

    // The data window's Update with the stored password form applied (and undone on failure);
    // followed by COMMIT or ROLLBACK. 1 only when the commit succeeded, else −1.
    int update();

private:
    rt::DataWindow &m_dw;
    SheetSpec m_spec;
};

} // namespace maintenance
