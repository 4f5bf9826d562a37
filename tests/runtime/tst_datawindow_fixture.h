/*
 * Records message box texts and imports the given rows before the window is shown, so a test
 * starts with a visible control whose cells can be clicked at their centres. The earlier message
 * handler comes back on destruction.
 */
#pragma once

// A data window on a shown top-level window, filled with external rows, for the control's tests.

#include "runtime/datastore.h"
#include "runtime/datawindow.h"
#include "runtime/messagebox.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

struct DwFixture
{
    QWidget window;
    rt::DataWindow *dw = nullptr;
    QStringList notices;
    rt::MessageBoxHandler previous;

    DwFixture(const QString &object, const QList<QList<rt::Value>> &rows, QSize size = QSize(700, 400))
    {
        // Installed before the control exists, so a message raised while it loads lands in
        // notices; 1 is the answer given back to the caller.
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
    // Null when the control itself has the focus, and also when no widget has it.
    QWidget *editor() const { return QApplication::focusWidget() != dw ? QApplication::focusWidget() : nullptr; }
};
