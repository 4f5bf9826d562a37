/*
 * Installs a handler that records each request, runs the hook and returns an answer.
 */
#include "support/messageboxes.h"

namespace testsupport {

MessageBoxes::MessageBoxes()
{
    m_previous = rt::SetMessageBoxHandler([this](const rt::MessageBoxRequest &request) {
        m_boxes << request;
        if (onBox)
            onBox(request);
        return m_answers.isEmpty() ? request.defaultButton : m_answers.takeFirst();
    });
}

MessageBoxes::~MessageBoxes()
{
    // The installed lambda captures this, so it must be replaced before the object goes away.
    rt::SetMessageBoxHandler(std::move(m_previous));
}

QStringList MessageBoxes::texts() const
{
    QStringList list;
    for (const auto &b : m_boxes)
        list << (b.title == DatabaseError ? DatabaseError : b.text);
    return list;
}

} // namespace testsupport
