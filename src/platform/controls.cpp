#include "platform/controls.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace rt {

namespace {

template <class T>
T *named(T *control, const char *name, int x, int y, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setFont(DefaultFont());
    Place(control, x, y, width, height);
    return control;
}

} // namespace

QFont Font(const QString &face, int points, int weight, bool italic)
{
    QFont f(face);
    f.setPointSize(points);
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    return f;
}

QFont DefaultFont()
{
    return Font(QStringLiteral("宋体"), 9);
}

void Place(QWidget *control, int x, int y, int width, int height)
{
    control->setGeometry(unitsToPixels(x, y, width, height));
}

void MoveControl(QWidget *control, int x, int y)
{
    control->move(xPixels(x), yPixels(y));
}

void ResizeControl(QWidget *control, int width, int height)
{
    control->resize(xPixels(width), yPixels(height));
}

QRect UnitGeometry(const QWidget *control)
{
    const QRect g = control->geometry();
    return QRect(xUnits(g.x()), yUnits(g.y()), xUnits(g.width()), yUnits(g.height()));
}

QPushButton *CommandButton(QWidget *parent, const char *name, const QString &text, int x, int y, int width,
                           int height)
{
    auto *b = named(new QPushButton(text, parent), name, x, y, width, height);
    b->setAutoDefault(false);
    return b;
}

QLabel *StaticText(QWidget *parent, const char *name, const QString &text, int x, int y, int width, int height)
{
    return named(new QLabel(text, parent), name, x, y, width, height);
}

QComboBox *DropDownListBox(QWidget *parent, const char *name, int x, int y, int width, int height)
{
    return named(new QComboBox(parent), name, x, y, width, height);
}

QGroupBox *GroupBox(QWidget *parent, const char *name, const QString &text, int x, int y, int width, int height)
{
    return named(new QGroupBox(text, parent), name, x, y, width, height);
}

SingleLineEdit::SingleLineEdit(QWidget *parent, const char *name, int x, int y, int width, int height)
    : QLineEdit(parent)
{
    named(this, name, x, y, width, height);
    connect(this, &QLineEdit::textEdited, this, [this] { m_changed = true; });
}

void SingleLineEdit::SetPassword(bool password)
{
    setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

void SingleLineEdit::runModified()
{
    if (!m_changed)
        return;
    m_changed = false;
    if (modified)
        modified();
}

void SingleLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        runModified();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SingleLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A box or another window taking the activation is not the focus moving to another control.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        runModified();
}

EditMask::EditMask(QWidget *parent, const char *name, int x, int y, int width, int height) : QLineEdit(parent)
{
    named(this, name, x, y, width, height);
}

void EditMask::SetMask(const QString &mask)
{
    m_mask = mask;
    QString qt;
    for (QChar c : mask) {
        if (c == u'#' || c == u'h' || c == u'm' || c == u's' || c == u'y' || c == u'd')
            qt += u'9';
        else if (QStringLiteral("AaNnXx90<>!;[]{}\\").contains(c))
            qt += u'\\' + QString(c);
        else
            qt += c;
    }
    setInputMask(qt);
}

Picture::Picture(QWidget *parent, const char *name, int x, int y, int width, int height) : QLabel(parent)
{
    setObjectName(QString::fromLatin1(name));
    m_units = QRect(x, y, width, height);
    Place(this, x, y, width, height);
}

void Picture::Move(int x, int y)
{
    m_units.moveTo(x, y);
    MoveControl(this, x, y);
}

void Picture::Resize(int width, int height)
{
    m_units.setSize(QSize(width, height));
    ResizeControl(this, width, height);
}

bool Picture::SetPictureName(const QString &name)
{
    m_name = name;
    m_pixmap = name.isEmpty() ? QPixmap() : QPixmap(name);
    if (m_originalSize && !m_pixmap.isNull()) {
        const QSize natural = m_pixmap.deviceIndependentSize().toSize();
        m_units.setSize(pixelsToUnits(natural));
        resize(natural);
    }
    update();
    return !m_pixmap.isNull();
}

void Picture::paintEvent(QPaintEvent *)
{
    if (m_pixmap.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), m_pixmap);
}

} // namespace rt
