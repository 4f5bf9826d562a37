#pragma once

// A fresh database, answered message boxes and a frame to open sheets in, for the maintenance tests.

#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "platform/messagebox.h"
#include "platform/window.h"
#include "platform/window_frame.h"
#include "support/messageboxes.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace maintenance_test {

inline rt::WindowVar<rt::MdiFrame> frame;

struct SheetFixture
{
    testsupport::TestDb db;
    testsupport::MessageBoxes boxes;

    SheetFixture()
    {
        db.connect();
        rt::Open(frame);
        (void)QTest::qWaitForWindowActive(frame.get());
    }
    ~SheetFixture()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *win = qobject_cast<rt::Window *>(w))
                rt::Close(win);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <class T>
    T *openSheet(rt::WindowVar<T> &var)
    {
        rt::OpenSheet(var, frame.get());
        return var.get();
    }

    // The texts of the boxes shown since the last call, then forgets them.
    QStringList takeTexts()
    {
        const QStringList texts = boxes.texts();
        boxes.clear();
        return texts;
    }
};

inline void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types text as key presses carrying their characters (Chinese included), as an input method delivers
// them once composed.
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Clicks a field of the data window and replaces its text by typing, as the operator does. An empty
// text clears the field.
inline bool typeInto(rt::DataWindow *dw, const QString &column, long row, const QString &text)
{
    const QRect box = dw->ObjectRect(column, row);
    if (box.isEmpty())
        return false;
    QTest::mouseClick(dw->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!edit)
        return false;
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        typeText(edit, text);
    return true;
}

} // namespace maintenance_test
