#include "statistics/statisticssheet.h"

#include "platform/controls.h"
#include "datawindow/datawindow.h"
#include "datawindow/graph.h"
#include "platform/functions.h"
#include "platform/messagebox.h"
#include "platform/transaction.h"

#include <QComboBox>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QPushButton>

namespace statistics {

namespace {

const QString Graph = QStringLiteral("gr_1");

} // namespace

HelpTip::HelpTip(QWidget *parent, int x, int y, int width, int height)
    : QLabel(QStringLiteral("none"), parent), m_x(x), m_y(y), m_width(width), m_height(height)
{
    setObjectName(QStringLiteral("st_help"));
    setFont(rt::Font(QStringLiteral("Arial"), 11));
    setFrameShape(QFrame::Box);
    // The width leaves little room around the text: centre it rather than indent it.
    setAlignment(Qt::AlignCenter);
    setMargin(0);
    setIndent(0);
    setAutoFillBackground(true);
    // The tooltip background behind text in the window-text colour.
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
    setPalette(p);
    place();
}

void HelpTip::Move(int x, int y)
{
    m_x = x;
    m_y = y;
    place();
}

void HelpTip::SetWidth(int width)
{
    m_width = width;
    place();
}

void HelpTip::place()
{
    setGeometry(rt::unitsToPixels(m_x, m_y, m_width, m_height));
}

StatisticsSheet::StatisticsSheet(const SheetDesign &design)
    : rt::Window(rt::WindowKind::Main), m_design(design)
{
    rt::InstallGraphPresentation();
    setWindowTitle(design.title);
    Resize(3063, 1792);
    SetCentered(true);

    if (design.hoverTip)
        st_help = new HelpTip(this, 1806, 68, 457, 72);
    cb_2 = rt::CommandButton(this, "cb_2", QStringLiteral("退出"), 1211, 52, 347, 84);
    cb_1 = rt::CommandButton(this, "cb_1", QStringLiteral("统计"), 864, 52, 347, 84);
    st_1 = rt::StaticText(this, "st_1", QStringLiteral("年份统计"), 64, 68, 233, 68);
    ddlb_1 = rt::DropDownListBox(this, "ddlb_1", 320, 56, 480, 92);
    ddlb_1->setEditable(false);
    // The opened list reaches 400 units below the control's top.
    ddlb_1->setMaxVisibleItems(4);
    ddlb_1_constructor();
    dw_1 = new rt::DataWindow(this);
    dw_1->setObjectName(QStringLiteral("dw_1"));
    dw_1->setFont(rt::DefaultFont());
    dw_1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    rt::Place(dw_1, 18, 208, 2999, 1488);
    dw_1->SetDataObject(design.dataObject);
    gb_1 = rt::GroupBox(this, "gb_1", QString(), 18, 0, 1609, 188);
    gb_1->setEnabled(false);

    // Earlier controls of the array lie over later ones: the tip over the graph, the buttons and the
    // list over their group box.
    const QList<QWidget *> controls = Control();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        (*it)->raise();

    connect(cb_1, &QPushButton::clicked, this, [this] { cb_1_clicked(); });
    connect(cb_2, &QPushButton::clicked, this, [this] { rt::Close(this); });
    if (design.hoverTip) {
        dw_1->mousemove = [this](unsigned long, int, int) -> long {
            ue_mousemove();
            return 0;
        };
    }
}

QList<QWidget *> StatisticsSheet::Control() const
{
    QList<QWidget *> controls;
    if (st_help)
        controls << st_help;
    controls << cb_2 << cb_1 << st_1 << ddlb_1 << dw_1 << gb_1;
    return controls;
}

void StatisticsSheet::ddlb_1_constructor()
{
    for (int i = 2009; i <= 2030; ++i)
        ddlb_1->addItem(rt::String(rt::Value(i + 1)));
    // No year is chosen until the operator picks one.
    ddlb_1->setCurrentIndex(-1);
}

void StatisticsSheet::onOpen()
{
    // A sheet of fixed size with a title bar and control menu, without minimise or maximise box.
    if (QMdiSubWindow *sub = sheetFrame()) {
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint);
        sub->setFixedSize(sub->size());
    }
    dw_1->SetTransObject(rt::sqlca);
    if (st_help)
        st_help->SetVisible(false);
}

void StatisticsSheet::cb_1_clicked()
{
    const QString year = ddlb_1->currentText();
    if (year.isEmpty()) {
        rt::MessageBox(QStringLiteral("提示"), QStringLiteral("请选择要统计的年份"));
        return;
    }
    const QDate ks = rt::Date(year + QStringLiteral("-01-01"));
    const QDate js = rt::Date(year + QStringLiteral("-12-31"));
    const long row = dw_1->Retrieve(ks, js);
    if (row > 0)
        return;
    rt::MessageBox(QStringLiteral("提示"), QStringLiteral("指定年份没有统计数据"));
}

void StatisticsSheet::ue_mousemove()
{
    int li_aseries = 0;
    int li_datapoint = 0;
    dw_1->ObjectAtPointer(Graph, li_aseries, li_datapoint);
    const QString ls_cate_value = dw_1->CategoryName(Graph, li_datapoint);
    if (ls_cate_value.isEmpty() || li_datapoint == 0 || li_aseries == 0) {
        st_help->SetVisible(false);
        ii_datapoint = 0;
        return;
    }
    // The tip already shows this point: it stays as it is, where it is.
    if (li_datapoint == ii_datapoint && li_aseries == ii_aseries)
        return;
    ii_datapoint = li_datapoint;
    ii_aseries = li_aseries;

    const double ldb_value_data = dw_1->GetData(Graph, li_aseries, li_datapoint);
    st_help->SetText(rt::String(rt::Value(ldb_value_data)) + QStringLiteral("元"));
    const long ll_length = rt::Len(st_help->Text()).value_or(0);
    st_help->SetWidth(int(ll_length * 38));
    st_help->Move(int(PointerX() - st_help->Width() * 0.5), PointerY() - st_help->Height() - 40);
    st_help->SetVisible(true);
}

} // namespace statistics
