#pragma once

// Standard controls placed at window-unit positions, with the platform's names for what the windows
// use of them:
//
//   cb_1 = rt::CommandButton(this, "cb_1", u"登陆"_s, 581, 948, 229, 92);
//   sle_1 = new rt::SingleLineEdit(this, "sle_1", 763, 628, 466, 92);
//   sle_1->modified = [this] { ... };          // text changed, then Enter or the focus left
//   p_1 = new rt::Picture(this, "p_1", 0, 0, 1970, 1168);
//   p_1->SetPictureName(u":/assets/login.png"_s);
//
// Fonts are given as face and points. The face is asked for by its name first; where it is not
// installed, a face of the same kind stands in (a Song face for 宋体, a sans face for 黑体 or Arial).

#include "platform/units.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <functional>

namespace rt {

// weight: 400 normal, 700 bold (the platform's scale).
QFont Font(const QString &face, int points, int weight = 400, bool italic = false);
// The faces tried for a named face, the named one first, then installed faces of the same kind down to
// one that has the Chinese characters.
QStringList FontFamilies(const QString &face);
// Gives a font the faces of FontFamilies(face), keeping its size and weight.
void SetFontFace(QFont &font, const QString &face);
// The default font of the windows: 宋体 9 points.
QFont DefaultFont();

// Geometry of any control, in window units from its parent's client origin.
void Place(QWidget *control, int x, int y, int width, int height);
void MoveControl(QWidget *control, int x, int y);
void ResizeControl(QWidget *control, int width, int height);
QRect UnitGeometry(const QWidget *control);

QPushButton *CommandButton(QWidget *parent, const char *name, const QString &text, int x, int y, int width,
                           int height);
QLabel *StaticText(QWidget *parent, const char *name, const QString &text, int x, int y, int width, int height);
QComboBox *DropDownListBox(QWidget *parent, const char *name, int x, int y, int width, int height);
QGroupBox *GroupBox(QWidget *parent, const char *name, const QString &text, int x, int y, int width, int height);

// Password entry: every typed character shows as one asterisk at once, whatever the style would use.
void SetAsteriskPassword(QLineEdit *edit);

// A single-line edit with the platform's modified event: it runs when the text was changed by the
// operator since the last time, and Enter is pressed or the focus moves to another control.
class SingleLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    SingleLineEdit(QWidget *parent, const char *name, int x, int y, int width, int height);

    std::function<void()> modified;
    // The password style: every character shows as an asterisk.
    void SetPassword(bool password);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void runModified();
    bool m_changed = false;
};

// An edit with an input mask given the platform's way: '#' a digit, other characters as they stand;
// "hh:mm:ss" and "yyyy-mm-dd" are the time and date masks.
class EditMask : public QLineEdit
{
    Q_OBJECT
public:
    EditMask(QWidget *parent, const char *name, int x, int y, int width, int height);
    void SetMask(const QString &mask);
    QString Mask() const { return m_mask; }

private:
    QString m_mask;
};

// A picture control. With OriginalSize on, a picture takes its natural size when it is loaded;
// otherwise it is stretched over the control. A file that cannot be loaded leaves the control empty
// and its size as it was.
class Picture : public QLabel
{
    Q_OBJECT
public:
    Picture(QWidget *parent, const char *name, int x, int y, int width, int height);

    void SetOriginalSize(bool original) { m_originalSize = original; }
    bool OriginalSize() const { return m_originalSize; }
    // A file name (relative names from the current directory) or a resource (":/assets/…").
    bool SetPictureName(const QString &name);
    QString PictureName() const { return m_name; }
    bool hasPicture() const { return !m_pixmap.isNull(); }

    // Position and size in window units, kept as given (pixels alone would round them).
    int X() const { return m_units.x(); }
    int Y() const { return m_units.y(); }
    int Width() const { return m_units.width(); }
    int Height() const { return m_units.height(); }
    void SetX(int x) { Move(x, Y()); }
    void SetY(int y) { Move(X(), y); }
    void Move(int x, int y);
    void Resize(int width, int height);
    void SetRedraw(bool redraw) { setUpdatesEnabled(redraw); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QPixmap m_pixmap;
    QRect m_units;
    bool m_originalSize = false;
};

} // namespace rt
