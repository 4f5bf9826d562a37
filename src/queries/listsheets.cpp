/*
 * Supplies the fixed settings of the list sheets: each accessor builds its static object on the
 * first call and returns a reference to that same object from then on.
 */
#include "maintenance/w_gg_gl.h"
#include "maintenance/w_yh_gl.h"
#include "queries/w_yhxx.h"

namespace queries {

// The editors are windows of their own: the list hands over the key and carries on.
const ListSheetSpec &yhxxSpec()
{
    static const ListSheetSpec def{QStringLiteral("人员信息管理"), 3031, QStringLiteral("dw_yhxxlb"), true,
                                    QStringLiteral("账号"),
                                    [](const QString &key) { rt::OpenWithParm(win::w_yh_gl, key); }};
    return def;
}

const ListSheetSpec &gglbSpec()
{
    // With accountSearch false, 查询 opens the filter dialog on this list.
    static const ListSheetSpec def{QStringLiteral("广告业务查询"), 3456, QStringLiteral("dw_gg_lb"), false,
                                    QStringLiteral("广告编号"),
                                    [](const QString &key) { rt::OpenWithParm(win::w_gg_gl, key); }};
    return def;
}

const ListSheetSpec &xxlbSpec()
{
    // The empty key column makes dw_1_doubleclicked return before it reads the row, so a
    // double-click opens nothing.
    static const ListSheetSpec def{QStringLiteral("消耗情况查询"), 3456, QStringLiteral("dw_xx_lb"), false,
                                    QString(), {}};
    return def;
}

} // namespace queries
