#pragma once

// Answers and records every message box while it lives (through rt::SetMessageBoxHandler):
//
//   testsupport::MessageBoxes boxes;          // every box is answered with its default button
//   boxes.answer(1);                          // ... or the next box with button 1 (Yes), then default
//   window.save();
//   QCOMPARE(boxes.texts(), QStringList{u"保存成功"_s});
//   QCOMPARE(boxes.last().title, u"提示"_s);

#include "platform/messagebox.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace testsupport {

// The title of the runtime's own database error box; texts() lists such a box by it.
inline const QString DatabaseError = QStringLiteral("数据库错误");

class MessageBoxes
{
public:
    MessageBoxes();
    ~MessageBoxes();
    MessageBoxes(const MessageBoxes &) = delete;
    MessageBoxes &operator=(const MessageBoxes &) = delete;

    // The answers of the next boxes, in order; a box beyond them gets its default button.
    void answer(int button) { m_answers << button; }
    void answer(std::initializer_list<int> buttons) { m_answers << QList<int>(buttons); }
    // Runs while a box is "open", before it is answered (to check the state behind the box).
    std::function<void(const rt::MessageBoxRequest &)> onBox;

    const QList<rt::MessageBoxRequest> &boxes() const { return m_boxes; }
    // The texts in order; a database error box shows as DatabaseError (its text is in boxes()).
    QStringList texts() const;
    qsizetype count() const { return m_boxes.size(); }
    rt::MessageBoxRequest last() const { return m_boxes.isEmpty() ? rt::MessageBoxRequest{} : m_boxes.last(); }
    void clear() { m_boxes.clear(); m_answers.clear(); }

private:
    QList<rt::MessageBoxRequest> m_boxes;
    QList<int> m_answers;
    rt::MessageBoxHandler m_previous;
};

} // namespace testsupport
