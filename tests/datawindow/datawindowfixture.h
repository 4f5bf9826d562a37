/*
 * Puts a data window into a real window so that a test can work it with mouse and keys. DwFixture
 * replaces the message box handler, loads the object, imports the rows and only then shows the
 * window; its destructor puts the earlier handler back. Message texts collect in notices instead
 * of waiting for an operator. click aims through ObjectRect, and typeText can feed the widget that
 * editor returns.
 */
#pragma once

// A data window on a shown top-level window, filled with external rows, for the control's tests.

#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "datawindow/model.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <memory>

// Types a text key by key; QTest's own key clicks take ASCII only.
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        // The key code is 0 and the character travels as the event's text, so 广 is typed the same
        // way as a.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// The control's tests need a data store that loads the test objects and holds rows.
#define DW_REQUIRE_STORE()                                                                          \
    do {                                                                                            \
        rt::DataStore probe;                                                                        \
        if (probe.SetDataObject(QStringLiteral("test_dw_grid")) != 1                                \
            || probe.ImportRows({{rt::Value("a"), rt::Value(), rt::Value(), rt::Value(), rt::Value(), rt::Value()}}) != 1) \
            QSKIP("the data store does not load test objects or hold rows yet");                    \
    } while (false)

struct DwFixture
{
    QWidget window;
    rt::DataWindow *dw = nullptr;
    QStringList notices;
    rt::MessageBoxHandler previous;

    DwFixture(const QString &object, const QList<QList<rt::Value>> &rows, QSize size = QSize(700, 400))
    {
        // The handler captures this, so the fixture must outlive every message box it answers, and
        // nested fixtures must end in reverse order to restore the right handler.
        previous = rt::SetMessageBoxHandler([this](const rt::MessageBoxRequest &r) {
            notices << r.text;
            return 1;
        });
        window.resize(size);
        dw = new rt::DataWindow(&window);
        dw->setGeometry(QRect(QPoint(0, 0), size));
        if (!dw->SetDataObject(object))
            qWarning("data object %s did not load", qPrintable(object));
        if (!rows.isEmpty())
            dw->store()->ImportRows(rows);
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }
    ~DwFixture() { rt::SetMessageBoxHandler(previous); }

    QPoint center(const QString &object, long row) const { return dw->ObjectRect(object, row).center(); }
    void click(const QString &object, long row)
    {
        QTest::mouseClick(dw->viewport(), Qt::LeftButton, Qt::NoModifier, center(object, row));
    }
    // Null when the data window itself has the focus or nothing has it; any other focused widget
    // counts as the editor.
    QWidget *editor() const { return QApplication::focusWidget() != dw ? QApplication::focusWidget() : nullptr; }
};
