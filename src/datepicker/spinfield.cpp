/*
 * Gives a digits-only spin box its text handling, and shrinks a field's font to its width. The
 * line edit's text is the only state: typing and the spin buttons change it, and Text and SetText
 * read and replace it unchecked. Typing is held to digits and length but not to the range, which
 * only stepBy applies. Pointer moves over the line edit or the rest of the field reach the one
 * pointerMoved callback.
 */
#include "datepicker/spinfield.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

namespace datepicker {

// The field needs its final size and font first, since the edit width is measured once and the
// font is only ever lowered, by half points down to about 6.
void fitFieldFont(QAbstractSpinBox *field, const QStyleOptionSpinBox &option, const QString &widest)
{
    const QRect edit = field->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, field);
    QFont f = field->font();
    // The line edit keeps a small margin on either side and room for the caret.
    while (QFontMetrics(f).horizontalAdvance(widest) + 6 > edit.width() && f.pointSizeF() > 6)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    field->setFont(f);
}

void SpinField::fitText(const QString &widest)
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    fitFieldFont(this, option, widest);
}

SpinField::SpinField(int digits, int minimum, int maximum, QWidget *parent)
    : QAbstractSpinBox(parent), m_digits(digits), m_minimum(minimum), m_maximum(maximum)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    setMouseTracking(true);
    lineEdit()->setMouseTracking(true);
    lineEdit()->installEventFilter(this);
    lineEdit()->setMaxLength(digits);
    // Autoskip: a full mask hands the focus on to the next control.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        // Typing "12" in a two-digit field moves on, "1" stays; textEdited is silent for SetText,
        // so filling the field from code never moves the focus.
        if (text.size() >= m_digits && hasFocus())
            focusNextChild();
    });
}

QString SpinField::Text() const { return lineEdit()->text(); }

void SpinField::SetText(const QString &text) { lineEdit()->setText(text); }

QValidator::State SpinField::validate(QString &input, int &) const
{
    if (input.size() > m_digits)
        return QValidator::Invalid;
    for (QChar c : input) {
        if (!c.isDigit() || c.unicode() > 127)
            return QValidator::Invalid;
    }
    // Empty text passes too, and so does "13" in a field of 1 to 12.
    return QValidator::Acceptable;
}

void SpinField::fixup(QString &) const {}

void SpinField::stepBy(int steps)
{
    bool ok = false;
    const int current = Text().toInt(&ok);
    // Without a number to step from, up starts at the minimum and down at the maximum; with 1900
    // to 2999, "25" stepped up is 26, clamped to 1900.
    int next = ok ? current + steps : (steps > 0 ? m_minimum : m_maximum);
    next = std::clamp(next, m_minimum, m_maximum);
    SetText(QString::number(next));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled SpinField::stepEnabled() const
{
    // Both buttons stay live at the limits, where stepBy's clamp holds the number.
    return StepUpEnabled | StepDownEnabled;
}

bool SpinField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove)
        && pointerMoved)
        pointerMoved();
    return QAbstractSpinBox::eventFilter(watched, event);
}

bool SpinField::event(QEvent *event)
{
    // Over the spin buttons the field itself gets the move.
    if ((event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove) && pointerMoved)
        pointerMoved();
    return QAbstractSpinBox::event(event);
}

} // namespace datepicker
