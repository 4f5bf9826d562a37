#pragma once

// The multiple-document frame (mdihelp!): menu bar, client area of sheets, status line.
// The frame's resize event reports the size of its client area, in which the sheets live.

#include "platform/window.h"

#include <QList>

class QMdiArea;
class QMenuBar;
class QStatusBar;

namespace rt {

class MdiFrame : public Window
{
    Q_OBJECT
public:
    explicit MdiFrame(QWidget *parent = nullptr);
    ~MdiFrame() override;

    QMdiArea *mdiArea() const { return m_area; }
    QMenuBar *menuBar() const { return m_menuBar; }
    QStatusBar *statusBar() const { return m_status; }

    // The status line's text.
    int SetMicroHelp(const QString &text);
    QString MicroHelp() const;

    // The sheets from the top of the stack down; a sheet that is closing is skipped.
    Window *GetFirstSheet() const;
    Window *GetNextSheet(const Window *sheet) const;
    Window *GetActiveSheet() const;
    QList<Window *> sheets() const;
    // A disabled sheet (the background picture) never becomes the active sheet nor comes to the front.


protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QSize resizeEventSize() const override;

private:
    void sheetActivated(QMdiSubWindow *sub);
    void returnFocusToActiveSheet();

    QMenuBar *m_menuBar = nullptr;
    QMdiArea *m_area = nullptr;
    QStatusBar *m_status = nullptr;
    QPointer<Window> m_activeSheet;
};

} // namespace rt
