/*
 * Runs events at once or through Qt's event queue, and answers questions about keys, screen,
 * pointer and current directory. Key state comes from one filter on the application object, which
 * records presses and releases before the widgets get them; KeyDown combines that record with the
 * modifiers Qt reports. The filter knows only the keys pressed after it was installed, so
 * installation belongs before the first window takes input.
 */
#include "platform/events.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>

namespace rt {

namespace {

// Keeps the keys held down, so that a handler can ask for a key other than the one of its event.
class KeyWatcher : public QObject
{
public:
    using QObject::QObject;
    QSet<int> held;
    Qt::KeyboardModifiers modifiers;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride: {
            auto *k = static_cast<QKeyEvent *>(event);
            // One press can pass here several times, as a shortcut override and again for each
            // widget it is offered to; a set makes the repeats harmless.
            if (!k->isAutoRepeat() || !held.contains(k->key()))
                held.insert(k->key());
            modifiers = k->modifiers();
            break;
        }
        case QEvent::KeyRelease: {
            auto *k = static_cast<QKeyEvent *>(event);
            // Some systems send release and press pairs while a key repeats. Those releases are
            // skipped, or a held key would seem to be let go.
            if (!k->isAutoRepeat())
                held.remove(k->key());
            modifiers = k->modifiers();
            break;
        }
        // Releases that happen while another application is active do not arrive here, so the keys
        // would otherwise stay held for good.
        case QEvent::ApplicationDeactivate:
            held.clear();
            modifiers = {};
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Null as long as there is no application object. The watcher is a child of the application, and
// the QPointer turns null when it is deleted.
KeyWatcher *watcher()
{
    static QPointer<KeyWatcher> w;
    if (!w && qApp) {
        w = new KeyWatcher(qApp);
        qApp->installEventFilter(w);
    }
    return w;
}

} // namespace

void installEventServices()
{
    watcher();
}

int TriggerEvent(QObject *target, const char *name)
{
    if (!target)
        return -1;
    return QMetaObject::invokeMethod(target, name, Qt::DirectConnection) ? 1 : -1;
}

int TriggerEvent(QAbstractButton *button)
{
    if (!button)
        return -1;
    // Emits the signal directly because click() does nothing on a disabled button.
    emit button->clicked(false);
    return 1;
}

int PostEvent(QObject *target, const char *name)
{
    // Looks the method up first, so a missing event is reported to the caller before anything is
    // queued.
    if (!target || target->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(QByteArray(name) + "()")) < 0)
        return -1;
    return QMetaObject::invokeMethod(target, name, Qt::QueuedConnection) ? 1 : -1;
}

int PostEvent(QObject *context, std::function<void()> event)
{
    if (!context || !event)
        return -1;
    QMetaObject::invokeMethod(context, std::move(event), Qt::QueuedConnection);
    return 1;
}

bool KeyDown(Qt::Key key)
{
    KeyWatcher *w = watcher();
    Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    if (w)
        mods |= w->modifiers;
    switch (key) {
    case Qt::Key_Control:
        if (mods & Qt::ControlModifier)
            return true;
        break;
    case Qt::Key_Shift:
        if (mods & Qt::ShiftModifier)
            return true;
        break;
    case Qt::Key_Alt:
        if (mods & Qt::AltModifier)
            return true;
        break;
    default:
        break;
    }
    if (!w)
        return false;
    // The main and the keypad Enter have different key codes, and either one answers for both.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return w->held.contains(Qt::Key_Return) || w->held.contains(Qt::Key_Enter);
    return w->held.contains(key);
}

int GetEnvironment(Environment &env)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return -1;
    env.ScreenWidth = screen->geometry().width();
    env.ScreenHeight = screen->geometry().height();
    return 1;
}

void SetPointer(Pointer pointer)
{
    static bool busy = false;
    if (pointer == HourGlass) {
        // Override cursors are stacked, so a second push would need a second restore; the flag
        // keeps one entry at most.
        if (busy)
            return;
        busy = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The platform keeps the busy cursor until the script that set it ends.
        QTimer::singleShot(0, qApp, [] {
            if (busy) {
                busy = false;
                QApplication::restoreOverrideCursor();
            }
        });
    } else if (busy) {
        busy = false;
        QApplication::restoreOverrideCursor();
    }
}

QString GetCurrentDirectory()
{
    QString path = QDir::toNativeSeparators(QDir::currentPath());
    // The size test keeps the root "/" from becoming an empty path.
    while (path.size() > 1 && path.endsWith(QDir::separator()))
        path.chop(1);
    return path;
}

QString PathSeparator()
{
    return QString(QDir::separator());
}

} // namespace rt
