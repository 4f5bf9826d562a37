#pragma once

// The calendar's year and month fields: an edit mask of digits ("##", "####") with spin buttons.
// The text is what counts (the grid compares it with the month it shows), so the field keeps whatever
// digits were typed until the grid takes them or puts the shown value back; the spin buttons step the
// number within the field's range.

#include <QAbstractSpinBox>
#include <QStyleOptionSpinBox>

#include <functional>

namespace datepicker {

// Lowers a field's font until `widest` fits beside its spin buttons: where the designed face is not
// installed, the face that stands in for it may be wider.
void fitFieldFont(QAbstractSpinBox *field, const QStyleOptionSpinBox &option, const QString &widest);

class SpinField : public QAbstractSpinBox
{
    Q_OBJECT

public:
    SpinField(int digits, int minimum, int maximum, QWidget *parent = nullptr);

    QString Text() const;
    void SetText(const QString &text);

    int minimum() const { return m_minimum; }
    void fitText(const QString &widest);
    int maximum() const { return m_maximum; }

    // Runs whenever the mouse pointer moves over the field (the platform's cursor message).
    std::function<void()> pointerMoved;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    int m_digits;
    int m_minimum;
    int m_maximum;
};

} // namespace datepicker
