#include "queries/listsheet.h"

#include "queries/filterexpr.h"
#include "queries/w_filter.h"
#include "platform/controls.h"
#include "datawindow/datawindow.h"
#include "platform/messagebox.h"
#include "platform/transaction.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace queries {

namespace {

constexpr int SheetHeight = 2248;
constexpr int ButtonWidth = 279;
constexpr int ButtonHeight = 84;

// The positions that differ between the account list and the two lists with the filter dialog.
struct Layout
{
    explicit Layout(bool account)
        : buttonX{account ? 1810 : 2231, account ? 2085 : 2505, account ? 2359 : 2779, account ? 2638 : 3058},
          buttonY(account ? 72 : 80),
          dataWidth(account ? 2967 : 3397),
          box(account ? QRect(27, 12, 2962, 184) : QRect(2185, 20, 1225, 184))
    {
    }
    int buttonX[4];   // 查询, 刷新, 显示全部, 退出
    int buttonY;
    int dataWidth;
    QRect box;
};

void applyFont(QWidget *w)
{
    w->setFont(rt::Font(QStringLiteral("宋体"), 9));
}

} // namespace

ListSheet::ListSheet(ListSheetSpec def) : rt::Window(rt::WindowKind::Main), m_spec(std::move(def))
{
    setWindowTitle(m_spec.title);
    SetCentered(true);
    Resize(m_spec.width, SheetHeight);

    const Layout at(m_spec.accountSearch);
    const auto button = [&](const char *name, const QString &text, int index) {
        QPushButton *b = rt::CommandButton(this, name, text, at.buttonX[index], at.buttonY, ButtonWidth, ButtonHeight);
        applyFont(b);
        return b;
    };
    cb_4 = button("cb_4", QStringLiteral("显示全部"), 2);
    cb_3 = button("cb_3", QStringLiteral("退出"), 3);
    cb_2 = button("cb_2", QStringLiteral("刷新"), 1);
    cb_1 = button("cb_1", QStringLiteral("查询"), 0);

    if (m_spec.accountSearch) {
        auto *edit = new rt::SingleLineEdit(this, "sle_1", 1083, 76, 718, 84);
        sle_1 = edit;
        st_2 = rt::StaticText(this, "st_2", QStringLiteral("查询内容"), 837, 92, 233, 48);
        st_1 = rt::StaticText(this, "st_1", QStringLiteral("查询项"), 82, 88, 192, 48);
        // 496 is the height with the list open; closed, the box is one line high like the edit beside it.
        ddlb_1 = rt::DropDownListBox(this, "ddlb_1", 288, 72, 480, 84);
        ddlb_1->addItem(QStringLiteral("账号"));
        ddlb_1->setCurrentText(QStringLiteral("账号"));
        for (QWidget *w : {static_cast<QWidget *>(sle_1), static_cast<QWidget *>(st_2),
                           static_cast<QWidget *>(st_1), static_cast<QWidget *>(ddlb_1)})
            applyFont(w);
    }

    dw_1 = new rt::DataWindow(this);
    dw_1->setObjectName(QStringLiteral("dw_1"));
    rt::Place(dw_1, 23, 228, at.dataWidth, 1912);
    dw_1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    dw_1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    dw_1->setFrameShape(QFrame::StyledPanel);
    dw_1->setFrameShadow(QFrame::Sunken);
    dw_1->SetDataObject(m_spec.dataObject);

    gb_1 = rt::GroupBox(this, "gb_1", QString(), at.box.x(), at.box.y(), at.box.width(), at.box.height());
    gb_1->setEnabled(false);
    // Made last, but drawn behind the controls it frames so that it takes none of their clicks.
    gb_1->lower();

    if (m_spec.accountSearch) {
        setTabOrder(ddlb_1, cb_1);
        setTabOrder(cb_1, dw_1);
        setTabOrder(dw_1, sle_1);
        setTabOrder(sle_1, cb_2);
    } else {
        setTabOrder(cb_1, dw_1);
        setTabOrder(dw_1, cb_2);
    }
    setTabOrder(cb_2, cb_4);
    setTabOrder(cb_4, cb_3);

    connect(cb_1, &QPushButton::clicked, this, &ListSheet::cb_1_clicked);
    connect(cb_2, &QPushButton::clicked, this, &ListSheet::cb_2_clicked);
    connect(cb_3, &QPushButton::clicked, this, &ListSheet::cb_3_clicked);
    connect(cb_4, &QPushButton::clicked, this, &ListSheet::cb_4_clicked);
    dw_1->doubleclicked = [this](int, int, long row, const rt::DwObject &) { return dw_1_doubleclicked(row); };
}

ListSheet::~ListSheet() = default;

void ListSheet::onOpen()
{
    dw_1->SetTransObject(rt::sqlca);
    dw_1->Retrieve();
}

// Every activation shows the file as it is now, so the list shows what an editor saved; the filter
// in force stays. Rows still as the file holds them (as right after the opening's read) are not read
// again: the sheet is put back as a read would leave it.
void ListSheet::onActivate()
{
    dw_1->RetrieveIfChanged();
}

// 查询
void ListSheet::cb_1_clicked()
{
    if (m_spec.accountSearch) {
        accountSearch();
        return;
    }
    // Modal: the dialog sets and applies the filter on dw_1 itself before it returns.
    rt::OpenWithParm(win::w_filter, static_cast<QObject *>(dw_1), this);
}

// 刷新
void ListSheet::cb_2_clicked()
{
    dw_1->Retrieve();
}

// 退出
void ListSheet::cb_3_clicked()
{
    rt::Close(this);
}

// 显示全部: read again (the old filter still in force), then lift the filter.
void ListSheet::cb_4_clicked()
{
    dw_1->Retrieve();
    dw_1->SetFilter(QStringLiteral(""));
    dw_1->Filter();
}

void ListSheet::accountSearch()
{
    const QString ls_cxx = ddlb_1->currentText();
    const QString ls_nr = sle_1->text();
    if (ls_nr.isEmpty()) {
        rt::MessageBox(QStringLiteral("提示"), QStringLiteral("请输入查询内容"));
        return;
    }
    // A text the list cannot search for (a character it cannot read, beyond its length) is told, and
    // the filter in force stays.
    if (ls_cxx == u"账号" && dw_1->SetFilter(accountFilter(ls_nr)) != 1) {
        rt::MessageBox(QStringLiteral("提示"), QStringLiteral("查询内容中有无法识别的字符，或查询内容太长，请修改后再查询"));
        return;
    }
    dw_1->Filter();
}

long ListSheet::dw_1_doubleclicked(long row)
{
    if (row <= 0 || m_spec.keyColumn.isEmpty() || !m_spec.openEditor)
        return 0;
    const QString ls_id = dw_1->GetItemString(row, m_spec.keyColumn);
    m_spec.openEditor(ls_id);
    return 0;
}

} // namespace queries
