/*
 * Builds the standard widgets with an object name, the default font and a place given in window
 * units, and adds the behaviour plain Qt widgets lack. Every font made here goes through one table
 * of face kinds, which turns a requested face into a list of families for Qt to try in order. The
 * edit class turns typing, Enter and focus changes into a single callback, with one flag recording
 * whether there is an edit still to report. The picture class keeps its geometry in units beside
 * the pixel geometry of the widget, so both have to be updated together.
 */
#include "platform/controls.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>

namespace rt {

namespace {

// Returns the control under its own type, so a factory can build, set up and return it in one
// expression. The SingleLineEdit and EditMask constructors call it on themselves and ignore the
// result.
template <class T>
T *named(T *control, const char *name, int x, int y, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setFont(DefaultFont());
    Place(control, x, y, width, height);
    return control;
}

struct FaceKind
{
    QStringList names;          // the names a face goes by, the Chinese one first where it has one
    QStringList standIns;       // faces of the same kind, the best likeness first
    QFont::StyleHint hint;
};

// Song faces have serifs; the Chinese sans faces and the Latin ones close the lists of the others, so
// Chinese text in any face reaches a face that has its characters.
const QStringList songCjk = {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
                             QStringLiteral("Source Han Serif CN"), QStringLiteral("AR PL UMing CN"),
                             QStringLiteral("Noto Serif CJK TC")};
const QStringList sansCjk = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                             QStringLiteral("Source Han Sans CN"), QStringLiteral("WenQuanYi Zen Hei"),
                             QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback")};

const QList<FaceKind> &faceKinds()
{
    static const QList<FaceKind> kinds = {
        {{QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("新宋体"), QStringLiteral("NSimSun")},
         songCjk, QFont::Serif},
        {{QStringLiteral("仿宋"), QStringLiteral("FangSong"), QStringLiteral("仿宋_GB2312"), QStringLiteral("FangSong_GB2312")},
         songCjk, QFont::Serif},
        {{QStringLiteral("楷体"), QStringLiteral("KaiTi"), QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi_GB2312")},
         QStringList{QStringLiteral("AR PL UKai CN")} + songCjk, QFont::Serif},
        {{QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei")},
         sansCjk, QFont::SansSerif},
        {{QStringLiteral("Arial"), QStringLiteral("Helvetica"), QStringLiteral("MS Sans Serif"),
          QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma")},
         QStringList{QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                     QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")}
             + sansCjk,
         QFont::SansSerif},
        {{QStringLiteral("Times New Roman"), QStringLiteral("Times")},
         QStringList{QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                     QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif")}
             + songCjk,
         QFont::Serif},
        {{QStringLiteral("Courier New"), QStringLiteral("Courier")},
         QStringList{QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                     QStringLiteral("Nimbus Mono PS"), QStringLiteral("DejaVu Sans Mono")}
             + sansCjk,
         QFont::Monospace},
    };
    return kinds;
}

// Ignores case, so "simsun" finds the 宋体 row. The pointer leads into the static table and stays
// valid; null means the face is in no row, and both callers have a fallback for that.
const FaceKind *kindOf(const QString &face)
{
    for (const FaceKind &k : faceKinds())
        for (const QString &name : k.names)
            if (name.compare(face, Qt::CaseInsensitive) == 0)
                return &k;
    return nullptr;
}

// One asterisk per character, shown at once.
class AsteriskPasswordStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        // The delay is in milliseconds; above zero, the character just typed would stay readable
        // for that long before it is masked.
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

QStringList FontFamilies(const QString &face)
{
    QStringList families{face};
    const FaceKind *kind = kindOf(face);
    const QStringList more = kind ? kind->names + kind->standIns : sansCjk;
    for (const QString &f : more)
        if (!families.contains(f, Qt::CaseInsensitive))
            families << f;
    return families;
}

void SetFontFace(QFont &font, const QString &face)
{
    font.setFamilies(FontFamilies(face));
    const FaceKind *kind = kindOf(face);
    font.setStyleHint(kind ? kind->hint : QFont::AnyStyle);
}

// QWidget::setStyle does not take ownership, so the style is made a child of the edit and is
// deleted with it. The style only supplies the mask character; it is the echo mode that turns
// masking on.
void SetAsteriskPassword(QLineEdit *edit)
{
    auto *style = new AsteriskPasswordStyle;
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

QFont Font(const QString &face, int points, int weight, bool italic)
{
    QFont f(face);
    // Replaces the single family set by the constructor with the whole list, so a missing face
    // falls back in the order of the table.
    SetFontFace(f, face);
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

// Converts back from whole pixels, so the result can differ by rounding from the units given to
// Place. Picture keeps its own unit rectangle for this reason.
QRect UnitGeometry(const QWidget *control)
{
    const QRect g = control->geometry();
    return QRect(xUnits(g.x()), yUnits(g.y()), xUnits(g.width()), yUnits(g.height()));
}

QPushButton *CommandButton(QWidget *parent, const char *name, const QString &text, int x, int y, int width,
                           int height)
{
    auto *b = named(new QPushButton(text, parent), name, x, y, width, height);
    // Inside a QDialog a push button is auto-default from the start, and Enter in another field
    // could then click it.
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
    // textEdited is emitted for the operator's typing but not for setText, so filling the field
    // from code does not count as a change.
    connect(this, &QLineEdit::textEdited, this, [this] { m_changed = true; });
}

void SingleLineEdit::SetPassword(bool password)
{
    if (password)
        SetAsteriskPassword(this);
    else
        setEchoMode(QLineEdit::Normal);
}

void SingleLineEdit::runModified()
{
    if (!m_changed)
        return;
    // Cleared before the callback runs: a handler that moves the focus comes back here through
    // focusOutEvent and must not start the same event twice.
    m_changed = false;
    if (modified)
        modified();
}

void SingleLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Enter stops here. QLineEdit does not see it, so returnPressed is not emitted, and the
    // accepted event does not travel on to a parent such as a dialog with a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        runModified();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SingleLineEdit::focusOutEvent(QFocusEvent *event)
{
    // The base class finishes its own focus handling before the callback can change the text or
    // the focus. When the reason is a window or popup change, the flag stays set and the edit is
    // reported at a later Enter or focus move.
    QLineEdit::focusOutEvent(event);
    // A box or another window taking the activation is not the focus moving to another control.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        runModified();
}

EditMask::EditMask(QWidget *parent, const char *name, int x, int y, int width, int height) : QLineEdit(parent)
{
    named(this, name, x, y, width, height);
}

// Translates to Qt's mask language, where 9 stands for a required digit. "yyyy-mm-dd" becomes
// "9999-99-99", while a literal such as A, which Qt would read as a letter position, gets a
// backslash in front. Mask() still returns the text as it was given.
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
        // The widget takes the pixel size directly, and the units are derived from it; going
        // through units and back could miss the natural size by a pixel and force scaling. This
        // happens only at load time, so SetOriginalSize does not resize a picture already shown.
        const QSize natural = m_pixmap.deviceIndependentSize().toSize();
        m_units.setSize(pixelsToUnits(natural));
        resize(natural);
    }
    update();
    return !m_pixmap.isNull();
}

void Picture::paintEvent(QPaintEvent *)
{
    // Replaces QLabel's painting altogether, so text or a pixmap set through the QLabel interface
    // is not drawn. The pixmap is stretched to the full rectangle without keeping its proportions.
    if (m_pixmap.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), m_pixmap);
}

} // namespace rt
