/*
 * Lets the operator edit a list's filter as condition rows while the list itself stands unfiltered
 * and unpainted. onOpen takes the caller's data window from the message object, keeps its filter
 * in is_filter and fills the rows. Row events then keep the value list, the operator list and the
 * hidden fields in step with the column in hand. On the way out m_left lets just the first leaving
 * path run restoreCaller, which puts is_filter back on the caller and turns its painting on again.
 */
#include "queries/w_filter.h"

#include "queries/filterexpr.h"
#include "platform/controls.h"
#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "platform/events.h"
#include "platform/functions.h"
#include "platform/message.h"
#include "platform/messagebox.h"
#include "platform/transaction.h"
#include "platform/units.h"

#include <QGroupBox>
#include <QPushButton>

#include <cmath>

namespace queries {

namespace {

const QString Title = QStringLiteral("系统提示");

// The operator lists a column narrows filter_eq to, as code tables: shown text and stored value alike.
const QString SixOperators =
    QStringLiteral("等于\t等于/大于\t大于/大于等于\t大于等于/小于\t小于/小于等于\t小于等于/不等于\t不等于");
// Must stay below SixOperators, since globals of one source file are initialised in the order they
// stand. The labels have to match those of_eqdata knows: for any other it gives null, and
// buildFilter then empties the whole filter.
const QString NineOperators = SixOperators + QStringLiteral("/左匹配\t左匹配/右匹配\t右匹配/包含\t包含");

// The stored values of a code table ("shown\tvalue/…").
QStringList codeTableValues(const QString &values)
{
    // The stored value is what follows the tab: "大于\t大于/小于\t小于" gives 大于 and 小于.
    QStringList out;
    for (const QString &entry : values.split(u'/', Qt::SkipEmptyParts))
        out << entry.section(u'\t', 1);
    return out;
}

} // namespace

// Keeps null and empty apart: a null text becomes a default Value, "" stays a text. buildFilter
// depends on the difference, as it refuses a null value but accepts "" under 等于.
rt::Value w_filter::textValue(const QString &text)
{
    return text.isNull() ? rt::Value() : rt::Value(text);
}

w_filter::w_filter() : rt::Window(rt::WindowKind::Response)
{
    setWindowTitle(QStringLiteral("多条件组合查询"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    Resize(DesignWidth, DesignHeight);
    // Fixes the size that Resize has just set from window units, so it has to come after it.
    setFixedSize(size());
    // The stored colour 80269524 is the system button face (212, 208, 200).
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(212, 208, 200));
    setPalette(pal);
    setAutoFillBackground(true);

    const auto button = [&](const char *name, const QString &text, int x) {
        QPushButton *b = rt::CommandButton(this, name, text, x, 748, 251, 96);
        b->setFont(rt::Font(QStringLiteral("宋体"), 10));
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    cb_reset = button("cb_reset", QStringLiteral("恢复"), 1458);
    cb_cancel = button("cb_cancel", QStringLiteral("取消"), 1778);
    cb_ok = button("cb_ok", QStringLiteral("确定"), 1138);
    cb_del = button("cb_del", QStringLiteral("删除"), 818);
    cb_add = button("cb_add", QStringLiteral("增加"), 498);
    gb_1 = rt::GroupBox(this, "gb_1", QString(), 27, 8, 2030, 724);

    dw_filter = new rt::DataWindow(this);
    dw_filter->setObjectName(QStringLiteral("dw_filter"));
    rt::Place(dw_filter, 59, 60, 1961, 648);
    dw_filter->setFrameShape(QFrame::NoFrame);
    dw_filter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dw_filter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dw_filter->SetDataObject(QStringLiteral("d_filter"));
    // The rows (59 to 2020 across, 60 to 708 down) lie wholly inside the group box (27 to 2057, 8
    // to 732), so they must be above it to receive the clicks.
    dw_filter->raise();
    // Read before narrowOperators can change the list; it is what a row without a known column
    // goes back to.
    m_storedOperators = dw_filter->Describe(QStringLiteral("filter_eq.values"));
    m_operatorsInForce = m_storedOperators;

    setTabOrder(dw_filter, cb_add);
    setTabOrder(cb_add, cb_del);
    setTabOrder(cb_del, cb_ok);
    setTabOrder(cb_ok, cb_cancel);
    setTabOrder(cb_cancel, cb_reset);

    connect(cb_add, &QPushButton::clicked, this, &w_filter::cb_add_clicked);
    connect(cb_del, &QPushButton::clicked, this, &w_filter::cb_del_clicked);
    connect(cb_ok, &QPushButton::clicked, this, &w_filter::cb_ok_clicked);
    connect(cb_cancel, &QPushButton::clicked, this, &w_filter::cb_cancel_clicked);
    connect(cb_reset, &QPushButton::clicked, this, &w_filter::cb_reset_clicked);
    dw_filter->itemchanged = [this](long row, const rt::DwObject &dwo, const QString &data) {
        return dw_filter_itemchanged(row, dwo, data);
    };
    dw_filter->rowfocuschanged = [this](long currentrow) { return dw_filter_rowfocuschanged(currentrow); };
}

w_filter::~w_filter() = default;

int w_filter::centredOrigin(int screenUnits, int windowUnits)
{
    // Truncates towards zero: 4681 and 2100 give 1290.5, so 1290. A window larger than the screen
    // gets a negative origin.
    return int(std::trunc((screenUnits - windowUnits) * 0.5));
}

void w_filter::onOpen()
{
    rt::Environment env;
    rt::GetEnvironment(env);
    // The screen size comes in pixels and the design size in window units, so the screen is
    // converted before the two are subtracted.
    Move(centredOrigin(rt::PixelsToUnits(env.ScreenWidth, rt::XPixelsToUnits), DesignWidth),
         centredOrigin(rt::PixelsToUnits(env.ScreenHeight, rt::YPixelsToUnits), DesignHeight));

    idw_befilter = rt::Message.ObjectParmAs<rt::DataWindow>();
    if (!idw_befilter) {
        // Only ever opened on a data window; without one there is nothing to filter.
        m_left = true;
        rt::CloseWithReturn(this, QStringLiteral(""));
        return;
    }
    // Has to be read before the filter is lifted below, or the caller's conditions would be lost.
    // "?" is turned into "", so that the later code knows one form of no filter.
    is_filter = idw_befilter->Describe(QStringLiteral("DataWindow.Table.Filter"));
    if (is_filter == u"?")
        is_filter = QStringLiteral("");

    // While the dialog is open the caller shows every row, unpainted, so the value lists see them all.
    idw_befilter->SetRedraw(false);
    idw_befilter->SetFilter(QStringLiteral(""));
    idw_befilter->Filter();

    dw_filter->SetTransObject(rt::sqlca);
    dw_filter->GetChild(QStringLiteral("filter_colname"), idw_collabel);
    if (idw_collabel)
        idw_collabel->SetTransObject(rt::sqlca);
    dw_filter->GetChild(QStringLiteral("filter_coldata"), idw_coldata);
    if (idw_coldata)
        idw_coldata->SetTransObject(rt::sqlca);
    dw_filter->Retrieve();

    of_getcol();
    // A filter in force comes back as rows; without one the dialog starts on a blank row.
    if (!is_filter.isEmpty())
        of_restorefiltertodw();
    else
        dw_filter->InsertRow(0);
}

void w_filter::restoreCaller()
{
    if (!idw_befilter)
        return;
    // The filter is set and applied while painting is still off, so the list appears once, with
    // its final rows. SetRedraw(true) answers the SetRedraw(false) in onOpen.
    idw_befilter->SetFilter(is_filter);
    idw_befilter->Filter();
    idw_befilter->SetRedraw(true);
}

// The close box, the control menu and Alt+F4 leave as 取消 does.
void w_filter::onClose()
{
    if (m_left)
        return;
    m_left = true;
    restoreCaller();
    // This path hands back "", whereas the buttons return is_filterlabel.
    rt::Message.StringParm = QStringLiteral("");
}

// 取消; 确定 and 恢复 end here too.
void w_filter::cb_cancel_clicked()
{
    if (m_left)
        return;
    // Set before CloseWithReturn, so that an onClose run by that close returns at once instead of
    // restoring the caller again and setting StringParm to "".
    m_left = true;
    restoreCaller();
    rt::CloseWithReturn(this, is_filterlabel);
}

// 确定
void w_filter::cb_ok_clicked()
{
    // A false result keeps the dialog open with its rows, so that they can be corrected.
    if (!of_buildfilterstr())
        return;
    cb_cancel_clicked();
}

// 恢复: no rows left, so the filter becomes "" and the caller shows every row.
void w_filter::cb_reset_clicked()
{
    dw_filter->Reset();
    of_buildfilterstr();
    cb_cancel_clicked();
}

// 删除
void w_filter::cb_del_clicked()
{
    const long row = dw_filter->GetRow();
    if (row <= 0)
        return;
    dw_filter->DeleteRow(row);
    // The click moved the focus to the button; give it back to the rows.
    dw_filter->SetFocus();
}

// 增加: only after the current row names its column and its connector.
void w_filter::cb_add_clicked()
{
    const long current = dw_filter->GetRow();
    // With no rows left there is nothing to check, and a new row is added at once.
    if (current > 0) {
        // Text still in the edit control has to reach the buffer first, or a column or connector
        // just entered would read as empty below.
        dw_filter->AcceptText();
        const QString colname = dw_filter->GetItemString(current, QStringLiteral("filter_colname"));
        const QString logic = dw_filter->GetItemString(current, QStringLiteral("filter_logic"));
        // The connector is required because buildFilter skips a row without one unless it is the
        // last, and the row added here would take that place.
        if (colname.isEmpty() || logic.isEmpty()) {
            rt::MessageBox(Title, QStringLiteral("请完全输入当前查询条件的值"));
            dw_filter->SetFocus();
            return;
        }
    }
    dw_filter->InsertRow(0);
    // InsertRow(0) appends, so the row count is the number of the new row.
    dw_filter->ScrollToRow(dw_filter->RowCount());
    dw_filter->SetColumn(QStringLiteral("filter_colname"));
    dw_filter->SetFocus();
}

long w_filter::dw_filter_rowfocuschanged(long currentrow)
{
    cb_del->setEnabled(currentrow > 0);
    if (currentrow > 0) {
        // The value list is shared by all rows. It is loaded for this row's column, or emptied for
        // a row without one, so that it does not offer the previous row's values.
        if (!dw_filter->GetItemString(currentrow, QStringLiteral("filter_colname")).isEmpty())
            of_getdata();
        else if (idw_coldata)
            idw_coldata->Reset();
        narrowOperators(currentrow);
    }
    return 0;
}

// Rows count from 1, so 0 can mean not found; it is also the answer for a null name or when there
// is no catalogue. Of duplicate names the first wins.
long w_filter::catalogueRowOf(const QString &colname) const
{
    if (!idw_collabel || colname.isNull())
        return 0;
    for (long r = 1, n = idw_collabel->RowCount(); r <= n; ++r)
        if (idw_collabel->GetItemString(r, QStringLiteral("col_name")) == colname)
            return r;
    return 0;
}

// The operator list belongs to the column filter_eq, not to a row: it is set for the row in hand, the
// nine operators for a plain text column, the six for any other, the stored list for a row without one.
QStringList w_filter::narrowOperators(long row)
{
    const long entry = catalogueRowOf(dw_filter->GetItemString(row, QStringLiteral("filter_colname")));
    QString values = m_storedOperators;
    if (entry > 0) {
        // A positive entry also proves that idw_collabel is set, since catalogueRowOf gives 0
        // without it.
        const QString type = idw_collabel->GetItemString(entry, QStringLiteral("col_type"));
        const QString style = idw_collabel->GetItemString(entry, QStringLiteral("col_editstyle"));
        // A char(50) column typed by hand gets nine operators; the same type with a dddw or ddlb
        // style gets six, and so does decimal(2). buildFilter refuses a match operator on a number
        // column without a format.
        const bool text = type.left(4) == u"char" && style != u"dddw" && style != u"ddlb";
        values = text ? NineOperators : SixOperators;
    }
    // m_operatorsInForce mirrors the list last set, which spares a Modify when neighbouring rows
    // need the same one. The two must change together, or a needed switch would be skipped.
    if (values != m_operatorsInForce) {
        dw_filter->Modify(QStringLiteral("filter_eq.Values='") + values + u'\'');
        m_operatorsInForce = values;
    }
    return codeTableValues(values);
}

// Leads the operator through a row field by field: column, operator, value, connector.
long w_filter::dw_filter_itemchanged(long row, const rt::DwObject &dwo, const QString &data)
{
    // The new entry must be in the buffer before the branches run: narrowOperators reads the row's
    // filter_colname from there.
    dw_filter->AcceptText();
    const QString name = dwo.Name();

    if (name == u"filter_logic") {
        // Choosing the connector in the last row opens the next one; changing it in an earlier row
        // adds nothing.
        if (row == dw_filter->RowCount())
            cb_add_clicked();
    } else if (name == u"filter_colname") {
        of_getdata();
        dw_filter->SetColumn(QStringLiteral("filter_eq"));
        // Without a catalogue row there is no type, format or label to copy, and the row's
        // operator is left as it is.
        if (m_collabelRow <= 0 || !idw_collabel)
            return 0;
        const auto catalogue = [&](const char *column) {
            return idw_collabel->GetItemString(m_collabelRow, QString::fromUtf8(column));
        };
        // These fields decide how buildFilter writes the row: 金额 as decimal(2) without a format,
        // 大于 and 100 give (金额    > 100), while as char(50) the value would be quoted.
        dw_filter->SetItem(row, QStringLiteral("filter_coltype"), textValue(catalogue("col_type")));
        dw_filter->SetItem(row, QStringLiteral("filter_format"), textValue(catalogue("col_editformat")));
        dw_filter->SetItem(row, QStringLiteral("filter_collabel"), textValue(catalogue("col_label")));
        // A row keeps its operator only where its new column offers it.
        if (!narrowOperators(row).contains(dw_filter->GetItemString(row, QStringLiteral("filter_eq"))))
            dw_filter->SetItem(row, QStringLiteral("filter_eq"), rt::Value(QStringLiteral("等于")));
    } else if (name == u"filter_eq") {
        dw_filter->SetColumn(QStringLiteral("filter_coldata"));
    } else if (name == u"filter_coldata") {
        QString filterdata = data;
        if (idw_coldata && idw_coldata->RowCount() > 0) {
            // Translates the shown text into the value to compare with. The escape keeps a quote
            // inside the literal: a'b is searched as 'a~'b'. Text not in the list is used as
            // typed.
            const long found = idw_coldata->Find(
                QStringLiteral("col_data = '") + rt::TildeEscape(data, u'\'') + u'\'', 1, idw_coldata->RowCount());
            if (found > 0)
                filterdata = idw_coldata->GetItemString(found, QStringLiteral("col_filterdata"));
        }
        dw_filter->SetItem(row, QStringLiteral("filter_colfilterdata"), textValue(filterdata));
        dw_filter->SetColumn(QStringLiteral("filter_logic"));
    }
    return 0;
}

} // namespace queries
