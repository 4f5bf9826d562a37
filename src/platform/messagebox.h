#pragma once

// Message boxes. Every box goes through one handler, so that tests answer boxes and read their texts
// (see tests/support/messageboxes.h):
//
//   rt::MessageBox(u"提示"_s, u"保存成功"_s);                                   // OK only, returns 1
//   if (rt::MessageBox(u"提示"_s, u"您确定要保存当前信息吗?"_s, rt::Question, rt::YesNo, 2) != 1)
//       return;                                                                // 1 Yes, 2 No (default)

#include <QString>

#include <functional>

namespace rt {

enum MessageBoxIcon { Information, StopSign, Exclamation, Question };
enum MessageBoxButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };

struct MessageBoxRequest
{
    QString title;
    QString text;
    MessageBoxIcon icon = Information;
    MessageBoxButtons buttons = OK;
    int defaultButton = 1;   // 1-based, as the buttons stand left to right
};

// Answers a box with the number of the button pressed (1-based, left to right).
using MessageBoxHandler = std::function<int(const MessageBoxRequest &)>;

int MessageBox(const QString &title, const QString &text);
int MessageBox(const QString &title, const QString &text, MessageBoxIcon icon,
               MessageBoxButtons buttons = OK, int defaultButton = 1);

// Replaces the handler and returns the one in force before; an empty handler restores the real boxes.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The real box (a modal QMessageBox over the active window); the default handler.
int ShowMessageBox(const MessageBoxRequest &request);

// Loads Qt's own Chinese texts (qtbase_zh_CN: 是/否 on the boxes, the edit menus …) into the
// application once; true when the translation is in force.
bool LoadQtTranslation();

} // namespace rt
