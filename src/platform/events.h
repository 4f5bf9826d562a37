#pragma once

// Event services: run an event now or after the current one, keys held, the pointer, the screen.
//
//   rt::TriggerEvent(cb_1);                 // runs cb_1's clicked handlers at once, even when disabled
//   rt::PostEvent(this, "ue_close");        // a slot or Q_INVOKABLE named ue_close, after this event
//   rt::PostEvent(this, [this] { ... });    // the same with a callable
//   if (rt::KeyDown(Qt::Key_Control) && rt::KeyDown(Qt::Key_Right)) ...

#include <QString>
#include <Qt>

#include <functional>

class QAbstractButton;
class QObject;

namespace rt {

// Runs the event `name` (a slot or Q_INVOKABLE without arguments) of `target` at once.
// 1 when it ran, -1 when the target has no such event.
int TriggerEvent(QObject *target, const char *name);
// A button's clicked event, at once.
int TriggerEvent(QAbstractButton *button);

// Queues the event: it runs after the current event has finished, when the event loop next turns.
// Nothing runs when the target is gone by then. 1 when queued, -1 when there is no such event.
int PostEvent(QObject *target, const char *name);
int PostEvent(QObject *context, std::function<void()> event);

// Whether the key is held now: Ctrl, Shift, Alt and any key pressed and not yet released
// (arrows, Enter …), as the program's own key events tell it.
bool KeyDown(Qt::Key key);

struct Environment
{
    int ScreenWidth = 0;    // pixels
    int ScreenHeight = 0;
};
// The primary screen's size; 1 on success, -1 without a screen.
int GetEnvironment(Environment &env);

enum Pointer { Arrow, HourGlass };
// HourGlass shows the busy cursor until the current event has finished (or SetPointer(Arrow)).
void SetPointer(Pointer pointer);

// The current directory of the process, without a trailing separator, with the platform's separators.
QString GetCurrentDirectory();
// The platform's separator of folder names ("/" here).
QString PathSeparator();

// Installs the key-state watcher; done by the first window, harmless to call again.
void installEventServices();

} // namespace rt
