// The column catalogue (read once from the caller's description) and the value list (the distinct
// values of one column of the caller's rows).

#include "queries/w_filter.h"

#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "platform/format.h"
#include "platform/functions.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace queries {

void w_filter::of_getcol()
{
    if (!idw_befilter || !idw_collabel)
        return;
    const auto describe = [&](const QString &request) { return rt::Trim(idw_befilter->Describe(request)); };
    const int li_colcount = rt::Integer(idw_befilter->Describe(QStringLiteral("DataWindow.Column.Count"))).value_or(0);

    for (int li_i = 1; li_i <= li_colcount; ++li_i) {
        const QString ls_colname = describe(u'#' + QString::number(li_i) + QStringLiteral(".name"));
        // A header text with a tag is listed under its tag, else under its caption; a column without
        // a header text ("!") is not listed.
        QString ls_collabel = describe(ls_colname + QStringLiteral("_t.tag"));
        if (ls_collabel.isEmpty() || ls_collabel == u"?")
            ls_collabel = describe(ls_colname + QStringLiteral("_t.text"));
        if (ls_collabel == u"!")
            continue;
        const QString ls_coldatatype = describe(ls_colname + QStringLiteral(".coltype"));
        const QString ls_editstyle = describe(ls_colname + QStringLiteral(".edit.style"));
        QString ls_editformat = describe(ls_colname + QStringLiteral(".format"));
        if (ls_editformat == u"[general]")
            ls_editformat = QStringLiteral("");

        const long li_row = idw_collabel->InsertRow(0);
        idw_collabel->SetItem(li_row, QStringLiteral("col_name"), textValue(ls_colname));
        idw_collabel->SetItem(li_row, QStringLiteral("col_label"), textValue(ls_collabel));
        idw_collabel->SetItem(li_row, QStringLiteral("col_type"), textValue(ls_coldatatype));
        idw_collabel->SetItem(li_row, QStringLiteral("col_editstyle"), textValue(ls_editstyle));
        idw_collabel->SetItem(li_row, QStringLiteral("col_editformat"), textValue(ls_editformat));
        if (ls_editstyle == u"dddw") {
            idw_collabel->SetItem(li_row, QStringLiteral("col_dddwdispcol"),
                                  textValue(describe(ls_colname + QStringLiteral(".dddw.displaycolumn"))));
            idw_collabel->SetItem(li_row, QStringLiteral("col_dddwdatacol"),
                                  textValue(describe(ls_colname + QStringLiteral(".dddw.datacolumn"))));
        }
        if (ls_editstyle == u"ddlb")
            idw_collabel->SetItem(li_row, QStringLiteral("col_ddlbvalues"),
                                  textValue(describe(ls_colname + QStringLiteral(".values"))));
    }
    m_collabelRow = idw_collabel->RowCount() > 0 ? 1 : 0;
}

namespace {

// The display text of a stored value in a code table ("display\tvalue/…"): the first occurrence of
// the value text decides; when it follows a TAB, the entry's display text is everything between the
// "/" before it (or the table's start) and that TAB.
QString codeTableDisplay(const QString &values, const QString &data)
{
    if (data.isEmpty())
        return data;
    const qsizetype at = values.indexOf(data);
    if (at <= 0 || values[at - 1] != u'\t')
        return data;
    const QString before = values.left(at - 1);
    const qsizetype slash = before.lastIndexOf(u'/');
    return slash < 0 ? before : before.mid(slash + 1);
}

} // namespace

// One pass over the caller's rows; distinctness, the code table and the drop-down child are looked up
// in hashes, so a list of n rows costs n look-ups, not n × (values so far).
void w_filter::of_getdata()
{
    if (!idw_befilter || !idw_collabel || !idw_coldata)
        return;
    if (m_collabelRow <= 0 || idw_collabel->RowCount() == 0)
        return;
    const QString ls_colname = dw_filter->GetItemString(dw_filter->GetRow(), QStringLiteral("filter_colname"));
    long li_row = 0;
    for (long r = 1, n = idw_collabel->RowCount(); r <= n; ++r)
        if (idw_collabel->GetItemString(r, QStringLiteral("col_name")) == ls_colname && !ls_colname.isNull()) {
            li_row = r;
            break;
        }
    if (li_row == 0)
        return;
    m_collabelRow = li_row;

    const auto catalogue = [&](const char *column) {
        return rt::Trim(idw_collabel->GetItemString(li_row, QString::fromUtf8(column)));
    };
    const QString ls_coldatatype = catalogue("col_type");
    const QString ls_editformat = catalogue("col_editformat");
    const QString ls_editstyle = catalogue("col_editstyle");
    idw_coldata->Reset();

    const QString head = rt::Lower(ls_coldatatype).left(4);
    const bool hasFormat = !ls_editformat.isEmpty();
    const rt::DisplayFormat format = hasFormat ? rt::DisplayFormat(ls_editformat) : rt::DisplayFormat();

    const QString ls_ddlbvalues = ls_editstyle == u"ddlb" ? catalogue("col_ddlbvalues") : QString();
    QHash<QString, QString> codeDisplay;

    // The drop-down child's rows, data column to display column, the first child row winning.
    std::optional<QHash<QString, QString>> childDisplay;
    if (ls_editstyle == u"dddw") {
        childDisplay.emplace();
        rt::DataStore *ldw_data = nullptr;
        idw_befilter->GetChild(ls_colname, ldw_data);
        if (ldw_data) {
            const QString ls_dddwdispcol = catalogue("col_dddwdispcol");
            const QString ls_dddwdatacol = catalogue("col_dddwdatacol");
            for (long r = 1, n = ldw_data->RowCount(); r <= n; ++r) {
                const QString key = ldw_data->GetItemString(r, ls_dddwdatacol);
                if (!key.isNull() && !childDisplay->contains(key))
                    childDisplay->insert(key, ldw_data->GetItemString(r, ls_dddwdispcol));
            }
        }
    }

    // A date is listed as the filter compares it, String(column, format): the expression engine makes
    // that text from the stored day and time without a date object per row.
    rt::DataStore *caller = idw_befilter->store();
    const QString dateText = head == u"date" && caller && !ls_editformat.contains(u'\'')
                                 ? QStringLiteral("String(") + ls_colname + QStringLiteral(",'")
                                       + (hasFormat ? ls_editformat : QStringLiteral("yyyy-mm-dd")) + QStringLiteral("')")
                                 : QString();

    QSet<QString> seen;
    QList<QList<rt::Value>> rows;
    for (long li_i = 1; li_i <= idw_befilter->RowCount(); ++li_i) {
        QString ls_filterdata;
        if (!dateText.isNull()) {
            const rt::Value text = caller->Evaluate(dateText, li_i);
            if (text.kind() == rt::Value::Kind::Text)
                ls_filterdata = text.text();
        }
        if (ls_filterdata.isNull()) {
            rt::Value value;
            if (head == u"char")
                value = textValue(idw_befilter->GetItemString(li_i, ls_colname));
            else if (head == u"date")
                value = rt::Value(idw_befilter->GetItemDate(li_i, ls_colname));
            else
                value = idw_befilter->GetItemNumber(li_i, ls_colname);
            if (value.isNull() || (value.kind() == rt::Value::Kind::Date && !value.date().isValid()))
                continue;
            ls_filterdata = hasFormat ? format.format(value) : rt::String(value);
        }
        QString ls_data = ls_filterdata;

        if (ls_editstyle == u"ddlb") {
            auto it = codeDisplay.constFind(ls_data);
            if (it == codeDisplay.constEnd())
                it = codeDisplay.insert(ls_data, codeTableDisplay(ls_ddlbvalues, ls_data));
            ls_data = *it;
        }
        if (childDisplay)
            ls_data = childDisplay->value(ls_data, QStringLiteral(""));
        if (ls_data.isEmpty() || seen.contains(ls_data))
            continue;
        seen.insert(ls_data);
        rows.append({rt::Value(ls_data), textValue(ls_filterdata)});
    }
    if (!rows.isEmpty())
        idw_coldata->ImportRows(rows);
}

} // namespace queries
