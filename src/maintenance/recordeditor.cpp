/*
 * Builds a fixed-size window holding one data window over a row of buttons, laid out from the
 * sheet spec. The constructor creates the controls and the steps object that works on dw_1;
 * onOpen() then attaches the database transaction and reads the record. Subclasses connect the
 * buttons except the last, which closes the window from here.
 */
#include "maintenance/recordeditor.h"

#include "maintenance/maintenancesteps.h"
#include "platform/controls.h"
#include "datawindow/datawindow.h"
#include "platform/message.h"
#include "platform/transaction.h"

#include <QGroupBox>
#include <QPushButton>

namespace maintenance {

namespace {

constexpr int ButtonWidth = 334;
constexpr int ButtonHeight = 84;
constexpr int ButtonGap = 10;

} // namespace

RecordEditor::RecordEditor(const SheetSpec &def, const QStringList &buttons)
    : rt::Window(rt::WindowKind::Main)
{
    setWindowTitle(def.title);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    SetCentered(true);
    Resize(def.width, def.height);
    setFixedSize(size());

    const int count = int(buttons.size());
    const int buttonY = def.height - ButtonHeight - 40;
    // Centres the row: three buttons take 3 * 334 + 2 * 10 = 1022 units, so a width of 2203 puts
    // the first at x = 590.
    const int buttonX = (def.width - (count * ButtonWidth + (count - 1) * ButtonGap)) / 2;
    m_buttons.resize(count);
    for (int i = count - 1; i >= 0; --i) {
        const QByteArray name = "cb_" + QByteArray::number(i + 2);
        m_buttons[i] = rt::CommandButton(this, name.constData(), buttons[i], buttonX + i * (ButtonWidth + ButtonGap),
                                         buttonY, ButtonWidth, ButtonHeight);
    }

    const QRect box(37, 16, def.width - 74, buttonY - 40);
    dw_1 = new rt::DataWindow(this);
    dw_1->setObjectName(QStringLiteral("dw_1"));
    rt::Place(dw_1, box.x() + 32, box.y() + 48, box.width() - 64, box.height() - 72);
    dw_1->setFrameShape(QFrame::NoFrame);
    dw_1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dw_1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dw_1->SetDataObject(def.dataObject);

    gb_1 = rt::GroupBox(this, "gb_1", QString(), box.x(), box.y(), box.width(), box.height());
    gb_1->setEnabled(false);
    // Created after dw_1, so it would otherwise lie on top of it.
    gb_1->lower();

    // The buttons were created right to left, so the left-to-right tab order has to be set
    // explicitly.
    QWidget *previous = dw_1;
    for (QPushButton *b : m_buttons) {
        setTabOrder(previous, b);
        previous = b;
    }

    m_steps = std::make_unique<MaintenanceSteps>(*dw_1, def);
    // last() needs an element, so `buttons` must not be empty.
    connect(m_buttons.last(), &QPushButton::clicked, this, [this] { rt::Close(this); });
}

// Defined here because the unique_ptr needs the complete MaintenanceSteps type, which the header
// only declares.
RecordEditor::~RecordEditor() = default;

void RecordEditor::onOpen()
{
    dw_1->SetTransObject(rt::sqlca);
    const QString &key = rt::Message.StringParm;
    dw_1->Retrieve(key.isNull() ? rt::Value() : rt::Value(key));
}

void RecordEditor::removeAndClose()
{
    if (m_steps->remove())
        rt::Close(this);
}

} // namespace maintenance
