#pragma once

// Windows and the services that open and close them.
//
// A sheet (or any window) is a class derived from rt::Window whose controls are its members; the
// constructor builds the controls at their unit positions and gives the design size. The platform's
// events are virtual functions:
//
//   class w_yhgl : public rt::Window {
//   public:
//       w_yhgl() : rt::Window(rt::WindowKind::Main) { setWindowTitle(u"用户管理"_s); Resize(2400, 1400);
//                                                      SetCentered(true); }
//   protected:
//       void onOpen() override { dw_1.SetTransObject(rt::sqlca); dw_1.Retrieve(); }
//       void onActivate() override { ... }
//   private:
//       rt::DataWindow dw_1{this};
//   };
//   // Its one global window variable (namespace win, named after the class):
//   namespace win { inline rt::WindowVar<maintenance::w_yhgl> w_yhgl; }
//
// The menu opens it inside the frame, once: a second OpenSheet only brings it to the front.
//
//   rt::OpenSheet(win::w_yhgl, win::window_picture_mdi.get(), -1, rt::Original);
//
// A response window (WindowKind::Response) is modal: OpenWithParm returns when it has closed, and the
// opener reads the answer from rt::Message.StringParm, which the window set with CloseWithReturn:
//
//   rt::OpenWithParm(win::w_calendar, u"2026-03-01"_s);          // in w_calendar::onOpen: Message.StringParm
//   QString answer = rt::Message.StringParm;                     // w_calendar: CloseWithReturn(this, text)
//
// A test drives a modal window from the hook called once it is open (no sleeping):
//
//   rt::SetResponseWindowHook([](rt::Window *w) { rt::CloseWithReturn(w, u"2026-03-02"_s); });
//
// A window opened with Open (main windows: the login, the single-record editors) is not modal.
// Closing a window runs its closequery and close events and deletes it after the current event; its
// variable is cleared at once. The program ends when no window is left.

#include "platform/units.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QMdiSubWindow;
class QTimer;

namespace rt {

class MdiFrame;

// The platform's window types, numbered as there (main! 0 … mdihelp! 5).
enum class WindowKind { Main = 0, Child = 1, Popup = 2, Response = 3, Mdi = 4, MdiHelp = 5 };
// How OpenSheet places a sheet: at its design size and position (Original), or filling the client area.
enum ArrangeOpen { Original, Cascaded, Layered };

// The stock icons a window names: AppIcon, the program's own (every window shows it unless it names
// another), and DataIcon, a table of data. Drawn at each size title bars ask for; a null icon where the
// program's pictures are not linked in.
enum class StockIcon { AppIcon, DataIcon };
QIcon Icon(StockIcon icon);

class Window : public QWidget
{
    Q_OBJECT
public:
    explicit Window(WindowKind kind = WindowKind::Main, QWidget *parent = nullptr);
    ~Window() override;

    WindowKind WindowType() const { return m_kind; }
    // Open (or opening) and not yet closed.
    bool IsOpen() const { return m_opened && !m_closed; }
    // The frame of a sheet, the parent of a child or popup, the opener of a response window.
    Window *ParentWindow() const;
    // The sub-window that holds a sheet; null for other windows.
    QMdiSubWindow *sheetFrame() const;
    bool isSheet() const { return sheetFrame() != nullptr; }

    // Position and size in window units. A sheet's position is in its frame's client area, any other
    // window's on the screen; the size is the window's client area.
    int X() const;
    int Y() const;
    int Width() const;
    int Height() const;
    void Move(int x, int y);
    void SetX(int x) { Move(x, Y()); }
    void SetY(int y) { Move(X(), y); }
    // Resizes the client area and runs the resize event with the new size.
    void Resize(int width, int height);
    void Hide();
    void Show();
    // Centred on the screen (or in the frame's client area, for a sheet) when it opens.
    void SetCentered(bool centred) { m_centred = centred; }
    bool Centered() const { return m_centred; }
    // Without a title bar a sheet has no border either (set before it opens).
    void SetTitleBar(bool titleBar) { m_titleBar = titleBar; }
    bool TitleBar() const { return m_titleBar; }
    // Opens maximized (before Open; maximizes at once afterwards).
    void SetMaximized(bool maximized);

    // The pointer, in window units from the window's client origin.
    int PointerX() const;
    int PointerY() const;
    // The timer event every `seconds` seconds from now on; 0 stops it.
    int Timer(double seconds);
    void SetRedraw(bool redraw) { setUpdatesEnabled(redraw); }

    // Called by the window services; not for the windows' own code.
    void runOpen();
    void runActivate();
    void runDeactivate();
    void setOpener(Window *opener) { m_opener = opener; }
    // Runs the resize event; unless forced, only when the reported size changed since the last one.
    void deliverResize(bool force);

signals:
    // After the close event, before the window is deleted.
    void closed();

protected:
    // The platform's events.
    virtual void onOpen() {}
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    // 1 keeps the window open (closequery); 0 lets it close.
    virtual int onCloseQuery() { return 0; }
    virtual void onClose() {}
    virtual void onTimer() {}
    // sizetype: 0 normal, 1 minimized, 2 maximized; the client area's new size in window units.
    virtual void onResize(int sizetype, int newwidth, int newheight);

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    // The size the resize event reports, in pixels: the client area (a frame's: where the sheets live).
    virtual QSize resizeEventSize() const { return size(); }
    friend class MdiFrame;

private:
    int unitsWide(int pixels) const;
    int unitsHigh(int pixels) const;

    WindowKind m_kind;
    bool m_opened = false;
    bool m_closed = false;
    bool m_centred = false;
    bool m_active = false;
    bool m_titleBar = true;
    bool m_inResize = false;
    QPointer<Window> m_opener;
    QTimer *m_timer = nullptr;
    QSize m_lastResize{-1, -1};
    QSize m_unitSize{-1, -1};
};

// A global window variable: refers to the open window of its class, or to none. Cleared as soon as
// the window closes.
template <class T>
class WindowVar
{
public:
    T *get() const { return m_window && m_window->IsOpen() ? m_window.data() : nullptr; }
    T *operator->() const { return m_window.data(); }
    explicit operator bool() const { return get() != nullptr; }
    bool IsValid() const { return get() != nullptr; }
    void set(T *window) { m_window = window; }

private:
    QPointer<T> m_window;
};

inline bool IsValid(const Window *w)
{
    return w && w->IsOpen();
}
template <class T>
bool IsValid(const WindowVar<T> &var)
{
    return var.IsValid();
}

namespace detail {
// Shows `w` and runs its open event; returns when a response window has closed. 1 or -1.
int openWindow(Window *w, Window *opener);
int openSheet(Window *w, MdiFrame *frame, ArrangeOpen arrange);
// A window already open: brings it to the front and activates it.
int bringToFront(Window *w);
void setStringParm(const QString &text);
void setObjectParm(QObject *object);
Window *activeWindow();

// A caller that passes no window variable of its own (the start-up opening w_login) still needs one
// for the duration: keeps the window's variable up to date.
template <class T>
int open(WindowVar<T> &var, Window *opener)
{
    if (T *w = var.get())
        return bringToFront(w);
    T *w = new T();
    var.set(w);
    return openWindow(w, opener);
}
} // namespace detail

// Opens a window of class T through its variable; an open one is only brought to the front.
template <class T>
int Open(WindowVar<T> &var, Window *opener = detail::activeWindow())
{
    return detail::open(var, opener);
}
// Opens a window made by the caller (owned by itself once open: deleted when it closes).
int Open(Window *w, Window *opener = detail::activeWindow());

// Message.StringParm / Message.ObjectParm are set before the open event runs.
template <class T>
int OpenWithParm(WindowVar<T> &var, const QString &parm, Window *opener = detail::activeWindow())
{
    detail::setStringParm(parm);
    return detail::open(var, opener);
}
template <class T>
int OpenWithParm(WindowVar<T> &var, QObject *parm, Window *opener = detail::activeWindow())
{
    detail::setObjectParm(parm);
    return detail::open(var, opener);
}

// Opens a sheet of class T in the frame through its variable; an open one is only brought to the front.
template <class T>
int OpenSheet(WindowVar<T> &var, MdiFrame *frame, int position = -1, ArrangeOpen arrange = Original)
{
    Q_UNUSED(position);   // The window list of the menu bar is not kept.
    if (T *w = var.get())
        return detail::bringToFront(w);
    if (!frame)
        return -1;
    T *w = new T();
    var.set(w);
    return detail::openSheet(w, frame, arrange);
}
int OpenSheet(Window *w, MdiFrame *frame, int position = -1, ArrangeOpen arrange = Original);

// Closes the window (closequery, then close); its variable is cleared. 1, or -1 when it stays open.
int Close(Window *w);
// Closes a response window and hands `text` to its opener in Message.StringParm.
int CloseWithReturn(Window *w, const QString &text);

// Called each time a response window has opened and shown, before it waits for the operator;
// tests answer modal windows from it. Returns the hook in force before.
using ResponseWindowHook = std::function<void(Window *)>;
ResponseWindowHook SetResponseWindowHook(ResponseWindowHook hook);

} // namespace rt
