#include "maintenance/w_gg_gl.h"

#include "datepicker/datecolumn.h"
#include "maintenance/maintenancesteps.h"
#include "maintenance/sheetspec.h"
#include "runtime/controls.h"
#include "runtime/datawindow.h"
#include "runtime/message.h"
#include "runtime/transaction.h"

#include <QGroupBox>
#include <QPushButton>

namespace maintenance {

namespace {

constexpr int DesignWidth = 2203;
constexpr int DesignHeight = 1040;
constexpr int ButtonWidth = 334;
constexpr int ButtonHeight = 84;
constexpr int ButtonGap = 10;

SheetSpec editorSpec()
{
    SheetSpec spec = ggglSpec();
    spec.dataObject = QStringLiteral("dw_gg_gl");
    spec.width = DesignWidth;
    spec.height = DesignHeight;
    return spec;
}

} // namespace

w_gg_gl::w_gg_gl() : rt::Window(rt::WindowKind::Main)
{
    setWindowTitle(QStringLiteral("广告业务管理"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    SetCentered(true);
    Resize(DesignWidth, DesignHeight);
    setFixedSize(size());

    const int buttonY = DesignHeight - ButtonHeight - 40;
    const int buttonX = (DesignWidth - (3 * ButtonWidth + 2 * ButtonGap)) / 2;
    const auto button = [&](const char *name, const QString &text, int index) {
        return rt::CommandButton(this, name, text, buttonX + index * (ButtonWidth + ButtonGap), buttonY,
                                 ButtonWidth, ButtonHeight);
    };
    cb_4 = button("cb_4", QStringLiteral("退出"), 2);
    cb_3 = button("cb_3", QStringLiteral("保存"), 1);
    cb_2 = button("cb_2", QStringLiteral("删除"), 0);

    const QRect box(37, 16, DesignWidth - 74, buttonY - 40);
    dw_1 = new rt::DataWindow(this);
    dw_1->setObjectName(QStringLiteral("dw_1"));
    rt::Place(dw_1, box.x() + 32, box.y() + 48, box.width() - 64, box.height() - 72);
    dw_1->setFrameShape(QFrame::NoFrame);
    dw_1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dw_1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dw_1->SetDataObject(QStringLiteral("dw_gg_gl"));

    gb_1 = rt::GroupBox(this, "gb_1", QString(), box.x(), box.y(), box.width(), box.height());
    gb_1->setEnabled(false);
    gb_1->lower();

    setTabOrder(dw_1, cb_2);
    setTabOrder(cb_2, cb_3);
    setTabOrder(cb_3, cb_4);

    m_steps = std::make_unique<MaintenanceSteps>(*dw_1, editorSpec());

    // A click on 登记时间 opens the date picker.
    dw_1->clicked = [this](int, int, long row, const rt::DwObject &dwo) {
        return datepicker::ClickDateColumn(*dw_1, row, dwo);
    };
    connect(cb_2, &QPushButton::clicked, this, &w_gg_gl::cb_2_clicked);
    connect(cb_3, &QPushButton::clicked, this, &w_gg_gl::cb_3_clicked);
    connect(cb_4, &QPushButton::clicked, this, [this] { rt::Close(this); });
}

w_gg_gl::~w_gg_gl() = default;

// A number that does not exist gives an empty form, not a new record. The customer drop-down is read
// with the row.
void w_gg_gl::onOpen()
{
    dw_1->SetTransObject(rt::sqlca);
    const QString &bh = rt::Message.StringParm;
    dw_1->Retrieve(bh.isNull() ? rt::Value() : rt::Value(bh));
}

// 删除
void w_gg_gl::cb_2_clicked()
{
    if (m_steps->remove())
        rt::Close(this);
}

// 保存: no duplicate count.
void w_gg_gl::cb_3_clicked()
{
    if (m_steps->save(false))
        rt::Close(this);
}

} // namespace maintenance
