#include "platform/window_frame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace rt {

MdiFrame::MdiFrame(QWidget *parent) : Window(WindowKind::MdiHelp, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("mdi_1"));
    layout->addWidget(m_area, 1);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(true);
    layout->addWidget(m_status);
    m_area->installEventFilter(this);
    connect(m_area, &QMdiArea::subWindowActivated, this, &MdiFrame::sheetActivated);
}

MdiFrame::~MdiFrame()
{
    m_area->removeEventFilter(this);
}

int MdiFrame::SetMicroHelp(const QString &text)
{
    m_status->showMessage(text);
    return 1;
}

QString MdiFrame::MicroHelp() const
{
    return m_status->currentMessage();
}

QList<Window *> MdiFrame::sheets() const
{
    QList<Window *> list;
    const auto subs = m_area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto *w = qobject_cast<Window *>((*it)->widget()); w && w->IsOpen())
            list << w;
    return list;
}

Window *MdiFrame::GetFirstSheet() const
{
    const auto list = sheets();
    return list.isEmpty() ? nullptr : list.first();
}

Window *MdiFrame::GetNextSheet(const Window *sheet) const
{
    const auto list = sheets();
    const qsizetype i = list.indexOf(const_cast<Window *>(sheet));
    return i < 0 || i + 1 >= list.size() ? nullptr : list[i + 1];
}

Window *MdiFrame::GetActiveSheet() const
{
    QMdiSubWindow *sub = m_area->activeSubWindow();
    auto *w = sub ? qobject_cast<Window *>(sub->widget()) : nullptr;
    return w && w->IsOpen() ? w : nullptr;
}

void MdiFrame::sheetActivated(QMdiSubWindow *sub)
{
    auto *w = sub ? qobject_cast<Window *>(sub->widget()) : nullptr;
    if (w && !w->isEnabled()) {
        // The background stays behind every sheet: hand the activation back (or to nobody).
        sub->lower();
        QMdiSubWindow *back = m_activeSheet && m_activeSheet->IsOpen() ? m_activeSheet->sheetFrame() : nullptr;
        if (!back) {
            for (Window *s : sheets())
                if (s->isEnabled()) {
                    back = s->sheetFrame();
                    break;
                }
        }
        m_area->setActiveSubWindow(back);
        return;
    }
    if (m_activeSheet == w)
        return;
    if (m_activeSheet)
        m_activeSheet->runDeactivate();
    m_activeSheet = w;
    if (w)
        w->runActivate();
}

void MdiFrame::changeEvent(QEvent *event)
{
    Window::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        returnFocusToActiveSheet();
}

// While the frame was inactive the control that had the focus in the active sheet may have gone (a
// cell editor hides when another window takes the focus). Qt would then focus the first sheet of the
// tab chain and bring it to the front; the sheet that was active keeps the activation and the focus.
void MdiFrame::returnFocusToActiveSheet()
{
    Window *sheet = m_activeSheet;
    QMdiSubWindow *sub = sheet && sheet->IsOpen() ? sheet->sheetFrame() : nullptr;
    if (!sub)
        return;
    const QWidget *focus = focusWidget();
    if (focus && focus->isVisible() && sub->isAncestorOf(focus))
        return;
    QWidget *target = sheet->focusWidget();
    while (target && target != sheet
           && !(target->isVisible() && target->isEnabled() && target->focusPolicy() != Qt::NoFocus))
        target = target->parentWidget();
    if (!target || target == sheet)
        target = sub;
    m_area->setActiveSubWindow(sub);
    target->setFocus(Qt::ActiveWindowFocusReason);
}

void MdiFrame::closeEvent(QCloseEvent *event)
{
    if (IsOpen()) {
        // Every sheet closes with the frame; one that refuses keeps the frame open.
        const auto subs = m_area->subWindowList(QMdiArea::StackingOrder);
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
            if ((*it)->isVisible() && !(*it)->close()) {
                event->ignore();
                return;
            }
        }
    }
    Window::closeEvent(event);
}

bool MdiFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        deliverResize(false);
    return Window::eventFilter(watched, event);
}

void MdiFrame::resizeEvent(QResizeEvent *event)
{
    // The client area reports its own resize; the frame's outer size is not the event's.
    QWidget::resizeEvent(event);
}

QSize MdiFrame::resizeEventSize() const
{
    return m_area->size();
}

} // namespace rt
