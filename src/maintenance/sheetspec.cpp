/*
 * Holds the constant settings for the four maintenance sheets, one accessor per sheet. Each
 * accessor builds its spec on the first call and returns a reference to that same object from then
 * on. A record editor that needs another size or data object takes a copy and changes that,
 * leaving the sheet's settings as they are.
 */
#include "maintenance/sheetspec.h"

namespace maintenance {

// The one spec that turns on guardDefaultAccount and names a password column.
const SheetSpec &yhglSpec()
{
    // Designated initialisers must keep the member order of SheetSpec, so moving a member there
    // means reordering all four lists.
    static const SheetSpec def{
        .title = QStringLiteral("用户信息管理"), .width = 1792, .height = 696,
        .dataObject = QStringLiteral("dw_yhgl"), .table = QStringLiteral("管理员"),
        .keyColumn = QStringLiteral("账号"), .keyEmptyNotice = QStringLiteral("账号不能为空"),
        .nameColumn = {}, .nameEmptyNotice = {},
        .duplicateNotice = QStringLiteral("账号重复"),
        .deleteQuestion = QStringLiteral("您确定要删除当前账号吗?"),
        .guardDefaultAccount = true, .passwordColumn = QStringLiteral("密码")};
    return def;
}

const SheetSpec &khglSpec()
{
    static const SheetSpec def{
        .title = QStringLiteral("客户信息管理"), .width = 1911, .height = 796,
        .dataObject = QStringLiteral("dw_khgl"), .table = QStringLiteral("客户信息"),
        .keyColumn = QStringLiteral("客户名称"), .keyEmptyNotice = QStringLiteral("客户名称不能为空"),
        .nameColumn = {}, .nameEmptyNotice = {},
        .duplicateNotice = QStringLiteral("客户名称重复"),
        .deleteQuestion = QStringLiteral("您确定要删除当前客户信息吗?"),
        .guardDefaultAccount = false, .passwordColumn = {}};
    return def;
}

const SheetSpec &xhglSpec()
{
    static const SheetSpec def{
        .title = QStringLiteral("消耗信息管理"), .width = 1911, .height = 532,
        .dataObject = QStringLiteral("dw_xhgl"), .table = QStringLiteral("消耗"),
        .keyColumn = QStringLiteral("消耗名称"), .keyEmptyNotice = QStringLiteral("消耗名称不能为空"),
        .nameColumn = {}, .nameEmptyNotice = {},
        .duplicateNotice = QStringLiteral("消耗名称重复"),
        .deleteQuestion = QStringLiteral("您确定要删除当前消耗名称吗?"),
        .guardDefaultAccount = false, .passwordColumn = {}};
    return def;
}

// The one spec with a second required column: 广告名称 has its own notice for being empty, besides the
// key 广告编号.
const SheetSpec &ggglSpec()
{
    static const SheetSpec def{
        .title = QStringLiteral("广告管理"), .width = 1911, .height = 1292,
        .dataObject = QStringLiteral("dw_gggl"), .table = QStringLiteral("广告"),
        .keyColumn = QStringLiteral("广告编号"), .keyEmptyNotice = QStringLiteral("广告编号不能为空"),
        .nameColumn = QStringLiteral("广告名称"), .nameEmptyNotice = QStringLiteral("广告名称不能为空"),
        .duplicateNotice = QStringLiteral("广告编号重复"),
        .deleteQuestion = QStringLiteral("您确定要删除当前广告业务吗?"),
        .guardDefaultAccount = false, .passwordColumn = {}};
    return def;
}

} // namespace maintenance
