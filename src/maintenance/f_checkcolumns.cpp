/*
 * Checks the required cells of a data window before a save. The columns' names, tags and types are
 * asked from the data window itself through Describe, so no table is named here. Each cell is
 * turned into text according to its column's type, and one test for blank text then serves them
 * all; the first cell that fails it ends the search.
 */
#include "maintenance/f_checkcolumns.h"

#include "datawindow/datawindow.h"
#include "platform/functions.h"
#include "platform/messagebox.h"

bool f_checkcolumns(rt::DataWindow &in_dw)
{
    // Without rows there is no cell to miss, so the check passes.
    if (in_dw.RowCount() < 1)
        return true;

    // A column of a type not read below is tested with the text of the cell tested before it.
    QString ls_data = QStringLiteral("");
    for (int li_index = 1; li_index <= in_dw.Describe(QStringLiteral("DataWindow.Column.Count")).toInt(); ++li_index) {
        const QString ls_name = in_dw.Describe(QStringLiteral("#%1.Name").arg(li_index));
        if (!in_dw.Describe(ls_name + QStringLiteral(".Tag")).toLower().contains(u'y'))
            continue;
        QString ls_coltype = in_dw.Describe(ls_name + QStringLiteral(".Coltype"));
        // Cuts off a length or precision, so "char(20)" is compared below as "char".
        const qsizetype li_pos = ls_coltype.indexOf(u'(');
        if (li_pos >= 0)
            ls_coltype = rt::Trim(ls_coltype.left(li_pos)).toLower();

        for (long ll_row = 1; ll_row <= in_dw.RowCount(); ++ll_row) {
            if (ls_coltype == u"char") {
                ls_data = in_dw.GetItemString(ll_row, ls_name);
            } else if (ls_coltype == u"decimal" || ls_coltype == u"int" || ls_coltype == u"long"
                       || ls_coltype == u"number" || ls_coltype == u"real" || ls_coltype == u"ulong") {
                ls_data = rt::String(in_dw.GetItemNumber(ll_row, ls_name));
            } else if (ls_coltype == u"date") {
                const QDate d = in_dw.GetItemDate(ll_row, ls_name);
                // A date that is not valid becomes a null text, which the test below takes as
                // missing; date-times and times work the same way.
                ls_data = d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
            } else if (ls_coltype == u"datetime") {
                const QDateTime dt = in_dw.GetItemDateTime(ll_row, ls_name);
                ls_data = dt.isValid() ? dt.toString(QStringLiteral("yyyyMMdd HHmmss")) : QString();
            } else if (ls_coltype == u"time" || ls_coltype == u"timestamp") {
                const QTime t = in_dw.GetItemTime(ll_row, ls_name);
                ls_data = t.isValid() ? t.toString(QStringLiteral("HHmmss")) : QString();
            }

            // Text made only of blanks counts as missing too.
            if (ls_data.isNull() || rt::Trim(ls_data).isEmpty()) {
                // The header is looked up as the object named after the column with "_t" added.
                const QString ls_text = in_dw.Describe(ls_name + QStringLiteral("_t.text"));
                rt::MessageBox(QStringLiteral("提示"),
                               QStringLiteral("第") + QString::number(ll_row) + QStringLiteral("行,   项目“") + ls_text
                                   + QStringLiteral("”  \r\n\r\n没有输入数据,不能保存!"));
                return false;
            }
        }
    }
    return true;
}
