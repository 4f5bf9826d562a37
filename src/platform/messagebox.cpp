/*
 * Shows message boxes and reports the pressed button as a 1-based number. Both MessageBox forms
 * end in one request, which goes to the installed handler or, when that is empty, to
 * ShowMessageBox, which builds a modal QMessageBox. The handler is one shared value without a
 * lock. LoadQtTranslation is separate and installs Qt's Chinese texts in the application, so it
 * needs the application object to exist.
 */
#include "platform/messagebox.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <vector>

namespace rt {

namespace {

MessageBoxHandler &handler()
{
    static MessageBoxHandler h;
    return h;
}

// The order here defines the numbers callers get: for YesNoCancel, Yes is 1, No is 2 and Cancel is
// 3.
std::vector<QMessageBox::StandardButton> buttonsOf(MessageBoxButtons buttons)
{
    switch (buttons) {
    case OK:
        return {QMessageBox::Ok};
    case OKCancel:
        return {QMessageBox::Ok, QMessageBox::Cancel};
    case YesNo:
        return {QMessageBox::Yes, QMessageBox::No};
    case YesNoCancel:
        return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case RetryCancel:
        return {QMessageBox::Retry, QMessageBox::Cancel};
    }
    return {QMessageBox::Ok};
}

QMessageBox::Icon iconOf(MessageBoxIcon icon)
{
    switch (icon) {
    case Information:
        return QMessageBox::Information;
    case StopSign:
        return QMessageBox::Critical;
    case Exclamation:
        return QMessageBox::Warning;
    case Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int ShowMessageBox(const MessageBoxRequest &request)
{
    QMessageBox box(iconOf(request.icon), request.title, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const auto buttons = buttonsOf(request.buttons);
    std::vector<QAbstractButton *> made;
    for (auto b : buttons)
        made.push_back(box.addButton(b));
    // A default outside the buttons made falls back to the first: 3 on a YesNo box gives 1.
    const int def = request.defaultButton >= 1 && request.defaultButton <= int(made.size()) ? request.defaultButton : 1;
    box.setDefaultButton(qobject_cast<QPushButton *>(made[size_t(def - 1)]));
    // Closing the box with Esc or its close box counts as its last button (Cancel, No) or as OK.
    box.setEscapeButton(made.back());
    box.exec();
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i])
            return int(i + 1);
    // Reached when no button of ours was clicked; the answer is then the last button, the same one
    // Esc stands for.
    return int(made.size());
}

int MessageBox(const QString &title, const QString &text)
{
    return MessageBox(title, text, Information, OK, 1);
}

int MessageBox(const QString &title, const QString &text, MessageBoxIcon icon, MessageBoxButtons buttons,
               int defaultButton)
{
    const MessageBoxRequest request{title, text, icon, buttons, defaultButton};
    if (handler())
        return handler()(request);
    return ShowMessageBox(request);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler h)
{
    // The old handler is moved out before the new one is assigned, so the caller can hand it back
    // later to restore it.
    MessageBoxHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

bool LoadQtTranslation()
{
    static QTranslator *translator = nullptr;
    if (translator)
        return true;
    // The static pointer is set only after a successful load, so a failed call leaves nothing
    // behind and a later one tries again.
    auto *t = new QTranslator(qApp);
    if (!t->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

} // namespace rt
