/*
 * Opens, places, sizes and closes windows, and turns Qt's events into the virtual event functions
 * that derived windows override. Opening sets the opener and position, runs the open event, shows
 * the window and delivers the first resize; a response window then waits in a nested event loop
 * until its closed signal. A sheet lives inside a QMdiSubWindow, so position, visibility, state
 * and closing go through that sub-window. Two flags, opened and closed, decide whether events
 * still run. An event handler may close its own window, so the open functions watch it through a
 * QPointer.
 */
#include "platform/window.h"

#include "platform/events.h"
#include "platform/message.h"
#include "platform/window_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>

namespace rt {

namespace {

Qt::WindowFlags flagsFor(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Child:
        return Qt::Widget;
    case WindowKind::Response:
        return Qt::Dialog;
    case WindowKind::Main:
    case WindowKind::Popup:
    case WindowKind::Mdi:
    case WindowKind::MdiHelp:
        break;
    }
    return Qt::Window;
}

// The hook is built on first use and returned by reference, so the setter replaces it in place.
ResponseWindowHook &responseHook()
{
    static ResponseWindowHook hook;
    return hook;
}

} // namespace

QIcon Icon(StockIcon icon)
{
    const QString name = icon == StockIcon::AppIcon ? QStringLiteral("appicon") : QStringLiteral("dataicon");
    QIcon out;
    // Sizes without a picture are skipped; if none exists the icon stays null.
    for (int size : {16, 24, 32, 48, 256}) {
        const QString file = QStringLiteral(":/assets/%1-%2.png").arg(name).arg(size);
        if (QFile::exists(file))
            out.addFile(file, QSize(size, size));
    }
    return out;
}

Window::Window(WindowKind kind, QWidget *parent) : QWidget(parent, flagsFor(kind)), m_kind(kind)
{
    installEventServices();
    setWindowIcon(Icon(StockIcon::AppIcon));
    // Set before the window is shown, because Qt does not apply a modality change to a window
    // already visible.
    if (kind == WindowKind::Response)
        setWindowModality(Qt::ApplicationModal);
}

Window::~Window() = default;

// addSubWindow makes the sub-window the direct parent, so this answers null until openSheet has
// run.
QMdiSubWindow *Window::sheetFrame() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

Window *Window::ParentWindow() const
{
    // The opener wins over the widget parents. It is a QPointer, so once the opener is destroyed
    // the search falls back to the parents.
    if (m_opener)
        return m_opener;
    for (QWidget *p = parentWidget(); p; p = p->parentWidget())
        if (auto *w = qobject_cast<Window *>(p))
            return w;
    return nullptr;
}

int Window::X() const
{
    return xUnits(isSheet() ? sheetFrame()->x() : x());
}

int Window::Y() const
{
    return yUnits(isSheet() ? sheetFrame()->y() : y());
}

// A size given in units is answered as given while the pixels still match it; pixels alone would
// round it (1000 units are 219 pixels, which are 1001 units).
int Window::unitsWide(int pixels) const
{
    // A width of -1 means no size was given in units yet. After the operator drags the window to
    // other pixels, the stored units no longer match and the pixels are converted.
    return m_unitSize.width() >= 0 && pixels == xPixels(m_unitSize.width()) ? m_unitSize.width() : xUnits(pixels);
}

int Window::unitsHigh(int pixels) const
{
    return m_unitSize.height() >= 0 && pixels == yPixels(m_unitSize.height()) ? m_unitSize.height() : yUnits(pixels);
}

int Window::Width() const
{
    return unitsWide(width());
}

int Window::Height() const
{
    return unitsHigh(height());
}

// Moves the same widget that X and Y read, which SetX and SetY need to keep the other coordinate.
void Window::Move(int x, int y)
{
    const QPoint p(xPixels(x), yPixels(y));
    if (QMdiSubWindow *sub = sheetFrame())
        sub->move(p);
    else
        move(p);
}

void Window::Resize(int width, int height)
{
    const QSize px(xPixels(width), yPixels(height));
    m_unitSize = QSize(width, height);
    // Holds back the resize events that the calls below cause, so that onResize runs once, from
    // the forced delivery at the end.
    m_inResize = true;
    resize(px);
    if (QMdiSubWindow *sub = sheetFrame()) {
        // The given size is the client area, so the sub-window must be larger by its borders and
        // title bar.
        const QMargins m = sub->contentsMargins();
        sub->resize(px.width() + m.left() + m.right(), px.height() + m.top() + m.bottom());
    }
    m_inResize = false;
    // The platform runs the resize event once, at once, also when the size stays the same.
    deliverResize(true);
}

void Window::Hide()
{
    if (QMdiSubWindow *sub = sheetFrame())
        sub->hide();
    else
        hide();
}

void Window::Show()
{
    if (QMdiSubWindow *sub = sheetFrame())
        sub->show();
    else
        show();
}

void Window::SetMaximized(bool maximized)
{
    QWidget *target = isSheet() ? static_cast<QWidget *>(sheetFrame()) : this;
    Qt::WindowStates state = target->windowState();
    // Changes only the maximized bit; other states, such as minimized, are kept.
    state.setFlag(Qt::WindowMaximized, maximized);
    target->setWindowState(state);
}

int Window::PointerX() const
{
    // Negative when the pointer is left of the client area.
    return xUnits(mapFromGlobal(QCursor::pos()).x());
}

int Window::PointerY() const
{
    return yUnits(mapFromGlobal(QCursor::pos()).y());
}

int Window::Timer(double seconds)
{
    if (seconds <= 0) {
        if (m_timer)
            m_timer->stop();
        return 1;
    }
    // One timer serves the window's whole life; starting it again replaces the interval, so 0.5
    // gives a tick each 500 ms.
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, [this] {
            // A timer started in the constructor may tick before the window opens; such ticks are
            // dropped.
            if (IsOpen())
                onTimer();
        });
    }
    m_timer->start(int(seconds * 1000));
    return 1;
}

void Window::onResize(int, int, int) {}

void Window::runOpen()
{
    // Set before the handler, so that onOpen can already close the window or get resize events.
    m_opened = true;
    onOpen();
}

void Window::runActivate()
{
    // The flag makes activate and deactivate alternate: a repeated notice of the same state runs
    // no second event.
    if (m_active || !IsOpen())
        return;
    m_active = true;
    onActivate();
}

void Window::runDeactivate()
{
    if (!m_active)
        return;
    m_active = false;
    if (IsOpen())
        onDeactivate();
}

void Window::deliverResize(bool force)
{
    // Sizes given while the window is built are its design; the first resize event comes when it shows.
    if (!IsOpen())
        return;
    const QSize s = resizeEventSize();
    if (!force && s == m_lastResize)
        return;
    // Stored before the handler runs, so an unforced delivery of the same size from within
    // onResize ends at the test above.
    m_lastResize = s;
    // A sheet's minimized or maximized state belongs to its sub-window. Minimized is tested first,
    // so it wins when both bits are set.
    const Qt::WindowStates state = (isSheet() ? static_cast<const QWidget *>(sheetFrame()) : window())->windowState();
    const int sizetype = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
    onResize(sizetype, unitsWide(s.width()), unitsHigh(s.height()));
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_inResize)
        deliverResize(false);
}

void Window::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt also sends this change to widgets inside a window; isWindow() keeps sheets and children
    // from reacting to the activation of their top-level window.
    if (event->type() == QEvent::ActivationChange && isWindow() && IsOpen()) {
        if (isActiveWindow())
            runActivate();
        else
            runDeactivate();
    }
}

void Window::closeEvent(QCloseEvent *event)
{
    // A window that never opened, or has already run its close event, goes without events. This
    // keeps onClose from running twice when the sub-window closes its widget again.
    if (!m_opened || m_closed) {
        event->accept();
        return;
    }
    if (onCloseQuery() == 1) {
        event->ignore();
        return;
    }
    // Must come before m_closed is set, because runDeactivate runs the event only while the window
    // is open.
    runDeactivate();
    m_closed = true;
    if (m_timer)
        m_timer->stop();
    onClose();
    event->accept();
    // Ends the nested loop in openWindow when a response window is waiting there.
    emit closed();
    // Closing the widget of a sheet directly still closes (and so deletes) its sub-window.
    if (QPointer<QMdiSubWindow> sub = sheetFrame()) {
        // Queued until the current event is done. If the close came through the sub-window, it is
        // by then hidden or gone and nothing more happens.
        QMetaObject::invokeMethod(sub, [sub] {
            if (sub && sub->isVisible())
                sub->close();
        }, Qt::QueuedConnection);
    }
}

namespace detail {

void setStringParm(const QString &text)
{
    Message.StringParm = text;
}

void setObjectParm(QObject *object)
{
    Message.ObjectParm = object;
}

Window *activeWindow()
{
    // Answers a top-level window, so with a sheet in front it is the frame; null if the active
    // window is not a Window.
    return qobject_cast<Window *>(QApplication::activeWindow());
}

int bringToFront(Window *w)
{
    if (QMdiSubWindow *sub = w->sheetFrame()) {
        if (sub->isHidden())
            sub->show();
        sub->raise();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        return 1;
    }
    if (w->isHidden())
        w->show();
    w->raise();
    w->activateWindow();
    return 1;
}

int openWindow(Window *w, Window *opener)
{
    if (!w)
        return -1;
    w->setAttribute(Qt::WA_DeleteOnClose);
    // A window that was its own opener would be answered as its own ParentWindow.
    if (opener != w)
        w->setOpener(opener);
    if (w->Centered()) {
        // Centres on the opener's screen, before the open event, so onOpen can still move the
        // window.
        const QScreen *screen = opener ? opener->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect r(QPoint(), w->size());
            r.moveCenter(screen->availableGeometry().center());
            w->move(r.topLeft());
        }
    }
    QPointer<Window> guard(w);
    w->runOpen();
    if (!guard || !guard->IsOpen())
        return 1;   // The open event closed it.
    w->show();
    // Runs the first resize event if showing has not already done so; the last size starts at -1
    // by -1, so the first one counts as a change.
    w->deliverResize(false);
    if (!guard || !guard->IsOpen())
        return 1;
    if (w->WindowType() != WindowKind::Response) {
        w->raise();
        w->activateWindow();
        return 1;
    }
    QEventLoop loop;
    QObject::connect(w, &Window::closed, &loop, &QEventLoop::quit);
    if (responseHook())
        responseHook()(w);
    // The hook may already have closed the window. A quit before exec has no effect, so entering
    // the loop then would wait without end.
    if (guard && guard->IsOpen())
        loop.exec(QEventLoop::DialogExec);
    return 1;
}

int openSheet(Window *w, MdiFrame *frame, ArrangeOpen arrange)
{
    if (!w || !frame)
        return -1;
    // Read before addSubWindow, which reparents the widget and can change its geometry.
    const QPoint designPos = w->pos();
    const QSize designSize = w->size();
    const bool enabled = w->isEnabled();
    QMdiSubWindow *sub = frame->mdiArea()->addSubWindow(w, w->TitleBar() ? Qt::WindowFlags() : Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet's title bar shows the sheet's own icon.
    sub->setWindowIcon(w->windowIcon());
    if (!enabled) {
        // A disabled sheet takes no input: clicks on it do not bring it to the front.
        sub->setEnabled(false);
        sub->setFocusPolicy(Qt::NoFocus);
    }
    w->setOpener(frame);
    const QMargins m = sub->contentsMargins();
    sub->resize(designSize.width() + m.left() + m.right(), designSize.height() + m.top() + m.bottom());
    w->resize(designSize);
    if (w->Centered()) {
        QRect r(QPoint(), sub->size());
        r.moveCenter(frame->mdiArea()->viewport()->rect().center());
        // Keeps the top left corner in view: a sheet 1000 pixels wide in an 800 pixel area would
        // start near -100 and is put at 0.
        sub->move(std::max(0, r.left()), std::max(0, r.top()));
    } else {
        sub->move(designPos);
    }
    QPointer<Window> guard(w);
    // The open event runs while the sheet is still hidden, so what it changes is in place at the
    // first showing.
    w->runOpen();
    if (!guard || !guard->IsOpen())
        return 1;
    if (arrange == Layered)
        sub->showMaximized();
    else
        sub->show();
    w->deliverResize(false);
    if (!guard || !guard->IsOpen())
        return 1;
    // A disabled sheet is not activated but put behind the others.
    if (enabled)
        frame->mdiArea()->setActiveSubWindow(sub);
    else
        sub->lower();
    return 1;
}

} // namespace detail

int Open(Window *w, Window *opener)
{
    if (!w)
        return -1;
    if (w->IsOpen())
        return detail::bringToFront(w);
    return detail::openWindow(w, opener);
}

int OpenSheet(Window *w, MdiFrame *frame, int, ArrangeOpen arrange)
{
    if (!w)
        return -1;
    if (w->IsOpen())
        return detail::bringToFront(w);
    return detail::openSheet(w, frame, arrange);
}

int Close(Window *w)
{
    if (!w || !w->IsOpen())
        return -1;
    // Closing the sub-window closes the sheet inside it first; if onCloseQuery keeps the sheet
    // open, close() answers false and the result is -1.
    if (QMdiSubWindow *sub = w->sheetFrame())
        return sub->close() ? 1 : -1;
    return w->close() ? 1 : -1;
}

int CloseWithReturn(Window *w, const QString &text)
{
    // Stored before closing, since the opener reads it once the modal loop ends. It stays changed
    // even when the window refuses to close.
    Message.StringParm = text;
    return Close(w);
}

// An empty hook switches the call off, as openWindow tests it first. Passing the returned hook
// back restores the earlier one.
ResponseWindowHook SetResponseWindowHook(ResponseWindowHook hook)
{
    ResponseWindowHook previous = std::move(responseHook());
    responseHook() = std::move(hook);
    return previous;
}

} // namespace rt
