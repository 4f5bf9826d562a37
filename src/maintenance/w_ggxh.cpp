#include "maintenance/w_ggxh.h"

#include "maintenance/f_checkcolumns.h"
#include "maintenance/maintenancesteps.h"
#include "maintenance/sheetframe.h"
#include "platform/controls.h"
#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "platform/events.h"
#include "platform/functions.h"
#include "platform/transaction.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace maintenance {

namespace {

const QString ChooseFirst = QStringLiteral("请先在左侧列表中选择相应的广告业务");
const QString NoLinesToDelete = QStringLiteral("当前无消耗内容可删除");
const QString LineNotDeleted = QStringLiteral("删除失败，这一行消耗已放回列表");

rt::DataWindow *dataWindow(QWidget *parent, const char *name, const QString &object, int x, int y, int width,
                           int height, bool scrollBars)
{
    auto *dw = new rt::DataWindow(parent);
    dw->setObjectName(QString::fromLatin1(name));
    rt::Place(dw, x, y, width, height);
    dw->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    const Qt::ScrollBarPolicy policy = scrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    dw->setHorizontalScrollBarPolicy(policy);
    dw->setVerticalScrollBarPolicy(policy);
    dw->SetDataObject(object);
    return dw;
}

// The box's title is laid out to end where the data window inside it begins; a font taller than the one
// the layout was made for would push the title under the data window, so the box grows upwards by the
// difference, into the free strip above it and no higher than `ceiling`.
void keepTitleClear(QGroupBox *box, const QWidget *inside, int ceiling)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const int overlap = box->y() + label.bottom() + 1 - inside->y();
    const int rise = std::min(overlap, box->y() - ceiling);
    if (rise > 0)
        box->setGeometry(box->x(), box->y() - rise, box->width(), box->height() + rise);
}

} // namespace

w_ggxh::w_ggxh() : rt::Window(rt::WindowKind::Main)
{
    setWindowTitle(QStringLiteral("广告消耗管理"));
    SetCentered(true);
    Resize(3931, 2324);
    setFixedSize(size());

    st_1 = rt::StaticText(this, "st_1", QStringLiteral("查询项"), 55, 96, 197, 52);
    ddlb_1 = rt::DropDownListBox(this, "ddlb_1", 256, 84, 430, 92);
    ddlb_1->setEditable(false);
    ddlb_1->addItems({QStringLiteral("广告编号"), QStringLiteral("广告名称"), QStringLiteral("所属客户")});
    ddlb_1->setCurrentText(QStringLiteral("广告编号"));
    st_2 = rt::StaticText(this, "st_2", QStringLiteral("查询内容"), 718, 100, 265, 52);
    sle_1 = new rt::SingleLineEdit(this, "sle_1", 978, 80, 457, 92);
    cb_1 = rt::CommandButton(this, "cb_1", QStringLiteral("查询"), 1458, 84, 293, 92);
    cb_2 = rt::CommandButton(this, "cb_2", QStringLiteral("显示全部"), 1751, 84, 302, 92);
    cb_3 = rt::CommandButton(this, "cb_3", QStringLiteral("添加消耗"), 2194, 84, 347, 92);
    cb_4 = rt::CommandButton(this, "cb_4", QStringLiteral("删除消耗"), 2537, 84, 347, 92);
    cb_5 = rt::CommandButton(this, "cb_5", QStringLiteral("保存"), 2880, 84, 347, 92);
    cb_6 = rt::CommandButton(this, "cb_6", QStringLiteral("退出"), 3223, 84, 347, 92);
    dw_1 = dataWindow(this, "dw_1", QStringLiteral("dw_gg_left"), 41, 236, 2139, 1972, false);
    gb_1 = rt::GroupBox(this, "gb_1", QStringLiteral("所选广告业务"), 2199, 204, 1687, 252);
    gb_1->setEnabled(false);
    dw_3 = dataWindow(this, "dw_3", QStringLiteral("dw_gg_right"), 2249, 260, 1595, 176, false);
    dw_2 = dataWindow(this, "dw_2", QStringLiteral("dw_ggxh"), 2190, 476, 1710, 1728, true);

    for (QWidget *w : std::initializer_list<QWidget *>{st_1, ddlb_1, st_2, sle_1, cb_1, cb_2, cb_3, cb_4, cb_5, cb_6, gb_1})
        w->setFont(rt::Font(QStringLiteral("宋体"), 10));
    keepTitleClear(gb_1, dw_3, cb_3->geometry().bottom() + 1);

    // Tab order by number, ties in creation order.
    QWidget *order[] = {ddlb_1, dw_1, sle_1, cb_1, dw_3, dw_2, cb_2, cb_3, cb_4, cb_5, cb_6};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    dw_1->clicked = [this](int, int, long row, const rt::DwObject &) { return dw_1_clicked(row); };
    sle_1->modified = [this] { sle_1_modified(); };
    connect(cb_1, &QPushButton::clicked, this, &w_ggxh::cb_1_clicked);
    connect(cb_2, &QPushButton::clicked, this, &w_ggxh::cb_2_clicked);
    connect(cb_3, &QPushButton::clicked, this, &w_ggxh::cb_3_clicked);
    connect(cb_4, &QPushButton::clicked, this, &w_ggxh::cb_4_clicked);
    connect(cb_5, &QPushButton::clicked, this, &w_ggxh::cb_5_clicked);
    connect(cb_6, &QPushButton::clicked, this, &w_ggxh::cb_6_clicked);
}

void w_ggxh::onOpen()
{
    fixSheetFrame(this);
    dw_1->SetTransObject(rt::sqlca);
    dw_1->Retrieve();
    dw_2->SetTransObject(rt::sqlca);
    dw_3->SetTransObject(rt::sqlca);
}

// Every activation reads the list again; the search filter stays in force, the chosen advertisement
// and its pending lines stay as they are.
void w_ggxh::onActivate()
{
    dw_1->Retrieve();
}

// Only a click chooses; the keyboard moves through the list without choosing.
long w_ggxh::dw_1_clicked(long row)
{
    if (row < 1)
        return 0;
    dw_1->SelectRow(0, false);
    dw_1->SelectRow(row, true);
    const QString bh = dw_1->GetItemString(row, QStringLiteral("广告编号"));
    dw_3->Retrieve(rt::Value(bh));
    dw_2->Retrieve(rt::Value(bh));
    return 0;
}

void w_ggxh::sle_1_modified()
{
    if (!sle_1->text().isEmpty())
        rt::TriggerEvent(cb_1);
}

// 查询: the whole column value equal to the trimmed text, which goes into the filter as a literal.
void w_ggxh::cb_1_clicked()
{
    const QString xm = ddlb_1->currentText();
    const QString nr = rt::Trim(sle_1->text());
    if (nr.isEmpty())
        return;
    QString prefix;
    if (xm == u"广告编号")
        prefix = QStringLiteral(" 广告编号 ='");
    else if (xm == u"广告名称")
        prefix = QStringLiteral(" 广告名称 ='");
    else if (xm == u"所属客户")
        prefix = QStringLiteral(" 所属客户 ='");
    else
        return;
    dw_1->SetFilter(prefix + rt::TildeEscape(nr) + u'\'');
    dw_1->Filter();
}

// 显示全部: every row read is shown again, without reading the list again.
void w_ggxh::cb_2_clicked()
{
    dw_1->SetFilter(QString());
    dw_1->Filter();
}

// 添加消耗: a line of the advertisement shown in dw_3, wherever the list's highlight is.
void w_ggxh::cb_3_clicked()
{
    if (dw_3->RowCount() < 1) {
        notice(ChooseFirst);
        return;
    }
    const long current = dw_3->GetRow();
    const QString bh = dw_3->GetItemString(current >= 1 ? current : 1, QStringLiteral("广告编号"));
    const long row = dw_2->InsertRow(0);
    dw_2->ScrollToRow(row);
    dw_2->SetRow(row);
    dw_2->SetItem(row, QStringLiteral("广告编号"), rt::Value(bh));
}

// 删除消耗, without a question. A stored line is deleted at once, and with it every other pending change
// of the grid is written, so the lines pass the check of 保存 first. A delete that fails puts the line
// back where it stood.
void w_ggxh::cb_4_clicked()
{
    if (dw_2->RowCount() < 1) {
        notice(NoLinesToDelete);
        return;
    }
    long row = dw_2->GetRow();
    if (row < 1)
        row = 1;
    const rt::Value number = dw_2->GetItemNumber(row, QStringLiteral("编号"));
    const bool stored = !number.isNull() && number.toLong() > 0;
    if (stored && !f_checkcolumns(*dw_2))
        return;
    dw_2->DeleteRow(row);
    if (!stored)
        return;
    if (dw_2->Update() == 1 && commitWrites(windowTitle()))
        return;
    rt::sqlca.Rollback();
    rt::DataStore *store = dw_2->store();
    const long last = store->DeletedCount();
    store->RowsMove(last, last, rt::DwBuffer::Delete, *store, row, rt::DwBuffer::Primary);
    dw_2->ScrollToRow(row);
    dw_2->SetRow(row);
    notice(LineNotDeleted);
}

// 保存
void w_ggxh::cb_5_clicked()
{
    dw_2->AcceptText();
    if (dw_2->RowCount() < 1) {
        notice(text::NothingToSave);
        return;
    }
    if (!f_checkcolumns(*dw_2))
        return;
    if (!confirm(text::SaveQuestion))
        return;
    if (dw_2->Update() == 1 && commitWrites(windowTitle())) {
        notice(text::Saved);
    } else {
        rt::sqlca.Rollback();
        notice(text::SaveFailed);
    }
}

// 退出: pending lines are dropped without a question.
void w_ggxh::cb_6_clicked()
{
    rt::Close(this);
}

} // namespace maintenance
