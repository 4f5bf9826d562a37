// Between the condition rows and the filter text: building on the way out, restoring on the way in.

#include "queries/filterexpr.h"
#include "queries/w_filter.h"

#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "platform/functions.h"
#include "platform/messagebox.h"

namespace queries {

namespace {
const QString Title = QStringLiteral("系统提示");
}

bool w_filter::of_buildfilterstr()
{
    dw_filter->AcceptText();
    QList<ConditionRow> rows;
    for (long r = 1, n = dw_filter->RowCount(); r <= n; ++r) {
        const auto item = [&](const char *column) {
            return dw_filter->GetItemString(r, QString::fromUtf8(column));
        };
        rows << ConditionRow{item("filter_colname"), item("filter_collabel"),      item("filter_coltype"),
                             item("filter_eq"),      item("filter_coldata"),       item("filter_colfilterdata"),
                             item("filter_logic"),   item("filter_format")};
    }
    const BuiltFilter built = buildFilter(rows, is_filterlabel);
    if (built.refusedRow > 0) {
        // A missing value would otherwise drop the whole filter without a word. The missing value's
        // notice is the one d_filter stores with the value column.
        rt::MessageBox(Title, built.refusal == Refusal::NotANumber
                                  ? QStringLiteral("请输入数字作为查询条件值，例如 100 或 12.50")
                                  : dw_filter->Describe(QStringLiteral("filter_coldata.validationmsg")));
        dw_filter->ScrollToRow(built.refusedRow);
        dw_filter->SetColumn(QStringLiteral("filter_coldata"));
        dw_filter->SetFocus();
        return false;
    }
    // A filter the caller cannot apply (a character it cannot read, a text beyond its length, a
    // comparison it refuses) would leave it showing every row: the operator hears of it and keeps
    // the filter in force.
    if (idw_befilter && idw_befilter->SetFilter(built.filter) != 1) {
        rt::MessageBox(Title, QStringLiteral("这些查询条件无法使用：条件值中有无法识别的字符，或条件太长。"
                                             "请修改查询条件；原来的查询条件保持不变。"));
        dw_filter->SetFocus();
        return false;
    }
    is_filter = built.filter;
    is_filterlabel = built.label;
    return true;
}

void w_filter::of_restorefiltertodw()
{
    const QList<ParsedCondition> conditions = parseFilter(is_filter);
    for (const ParsedCondition &c : conditions)
        of_insertrow(c);
    // A filter of another form than ours leaves the operator one row to start from.
    if (conditions.isEmpty())
        dw_filter->InsertRow(0);
}

// One condition into a new last row, its cells set in the operator's order and each change run
// through the row event, so that its hidden columns and value list come out as for a row built by hand.
void w_filter::of_insertrow(const ParsedCondition &condition)
{
    const QString label = of_eqlabel(condition.token);
    const long row = dw_filter->InsertRow(0);
    dw_filter->ScrollToRow(row);

    const auto change = [&](const QString &column, const QString &data) {
        dw_filter->SetItem(row, column, textValue(data));
        dw_filter_itemchanged(row, rt::DwObject(dw_filter, column), data);
    };
    change(QStringLiteral("filter_colname"), condition.colname);
    change(QStringLiteral("filter_eq"), label);

    QString shown = condition.value;
    if (idw_coldata && idw_coldata->RowCount() > 0) {
        const long found = idw_coldata->Find(QStringLiteral("col_filterdata = \"")
                                                 + rt::TildeEscape(condition.value, u'"') + u'"',
                                             1, idw_coldata->RowCount());
        if (found > 0)
            shown = idw_coldata->GetItemString(found, QStringLiteral("col_data"));
    }
    change(QStringLiteral("filter_coldata"), shown);

    if (!condition.logic.isEmpty())
        dw_filter->SetItem(row, QStringLiteral("filter_logic"), textValue(condition.logic));
}

} // namespace queries
