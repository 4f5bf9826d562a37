#include "maintenance/maintenancesheet.h"
#include "maintenance/sheetframe.h"

#include "platform/controls.h"
#include "datawindow/datawindow.h"
#include "platform/events.h"
#include "platform/transaction.h"

#include <QGroupBox>
#include <QPushButton>

namespace maintenance {

namespace {

constexpr int ButtonWidth = 334;
constexpr int ButtonHeight = 84;
constexpr int ButtonGap = 10;
constexpr int Margin = 37;

// dw_1 lives inside the group box, the buttons in one row below it; everything follows the sheet's size.
struct Layout
{
    explicit Layout(const SheetSpec &def)
    {
        buttonY = def.height - ButtonHeight - 40;
        buttonX = (def.width - (5 * ButtonWidth + 4 * ButtonGap)) / 2;
        box = QRect(Margin, 16, def.width - 2 * Margin, buttonY - 40);
        data = QRect(box.x() + 32, box.y() + 48, box.width() - 64, box.height() - 72);
    }
    int buttonAt(int index) const { return buttonX + index * (ButtonWidth + ButtonGap); }

    int buttonX = 0;
    int buttonY = 0;
    QRect box;
    QRect data;
};

} // namespace

MaintenanceSheet::MaintenanceSheet(const SheetSpec &def) : rt::Window(rt::WindowKind::Main)
{
    setWindowTitle(def.title);
    SetCentered(true);
    Resize(def.width, def.height);
    setFixedSize(size());

    const Layout at(def);
    const auto button = [&](const char *name, const QString &text, int index) {
        return rt::CommandButton(this, name, text, at.buttonAt(index), at.buttonY, ButtonWidth, ButtonHeight);
    };
    cb_5 = button("cb_5", QStringLiteral("退出"), 4);
    cb_4 = button("cb_4", QStringLiteral("保存"), 3);
    cb_3 = button("cb_3", QStringLiteral("修改"), 2);
    cb_2 = button("cb_2", QStringLiteral("删除"), 1);
    cb_1 = button("cb_1", QStringLiteral("添加"), 0);
    cb_4->setEnabled(false);

    dw_1 = new rt::DataWindow(this);
    dw_1->setObjectName(QStringLiteral("dw_1"));
    rt::Place(dw_1, at.data.x(), at.data.y(), at.data.width(), at.data.height());
    dw_1->setFrameShape(QFrame::NoFrame);
    dw_1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dw_1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dw_1->SetDataObject(def.dataObject);
    dw_1->setEnabled(false);

    gb_1 = rt::GroupBox(this, "gb_1", QString(), at.box.x(), at.box.y(), at.box.width(), at.box.height());
    gb_1->setEnabled(false);
    // Made last, but drawn behind dw_1 so that it takes none of dw_1's clicks.
    gb_1->lower();

    setTabOrder(dw_1, cb_1);
    setTabOrder(cb_1, cb_2);
    setTabOrder(cb_2, cb_3);
    setTabOrder(cb_3, cb_4);
    setTabOrder(cb_4, cb_5);

    m_steps = std::make_unique<MaintenanceSteps>(*dw_1, def);

    connect(cb_1, &QPushButton::clicked, this, &MaintenanceSheet::cb_1_clicked);
    connect(cb_2, &QPushButton::clicked, this, &MaintenanceSheet::cb_2_clicked);
    connect(cb_3, &QPushButton::clicked, this, &MaintenanceSheet::cb_3_clicked);
    connect(cb_4, &QPushButton::clicked, this, &MaintenanceSheet::cb_4_clicked);
    connect(cb_5, &QPushButton::clicked, this, &MaintenanceSheet::cb_5_clicked);
}

MaintenanceSheet::~MaintenanceSheet() = default;

void MaintenanceSheet::onOpen()
{
    fixSheetFrame(this);
    dw_1->SetTransObject(rt::sqlca);
    const long ll_count = dw_1->Retrieve();
    // An empty table, or a read that failed: start on a new record.
    if (ll_count < 1)
        rt::TriggerEvent(cb_1);
}

// 添加
void MaintenanceSheet::cb_1_clicked()
{
    const long ll_row = dw_1->InsertRow(0);
    dw_1->ScrollToRow(ll_row);
    dw_1->SetRow(ll_row);
    // Typing starts in the new record's first field, not in the field edited last.
    dw_1->SetColumn(1);
    cb_1->setEnabled(false);
    cb_4->setEnabled(true);
    dw_1->setEnabled(true);
    dw_1->SetFocus();
}

// 删除
void MaintenanceSheet::cb_2_clicked()
{
    if (m_steps->remove()) {
        cb_1->setEnabled(true);
        cb_3->setEnabled(true);
    }
}

// 修改
void MaintenanceSheet::cb_3_clicked()
{
    dw_1->setEnabled(true);
    cb_4->setEnabled(true);
    cb_3->setEnabled(false);
}

// 保存: the duplicate count runs only while 修改 is enabled.
void MaintenanceSheet::cb_4_clicked()
{
    m_steps->save(cb_3->isEnabled(), [this] { setBrowsing(); });
}

// 退出: unsaved changes are dropped without a question.
void MaintenanceSheet::cb_5_clicked()
{
    rt::Close(this);
}

void MaintenanceSheet::setBrowsing()
{
    cb_2->setEnabled(true);
    cb_3->setEnabled(true);
    dw_1->setEnabled(false);
    cb_1->setEnabled(true);
    cb_4->setEnabled(false);
}

} // namespace maintenance
