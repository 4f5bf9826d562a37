#include "datawindow/editor.h"

#include "datawindow/dataobject.h"
#include "datawindow/datawindow.h"
#include "datawindow/datawindow_p.h"
#include "platform/controls.h"
#include "platform/functions.h"
#include "platform/units.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTime>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace rt {

int cp936Bytes(QStringView text)
{
    int bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        // The euro sign is the one non-ASCII character that the code page writes in a single byte.
        bytes += (c.unicode() < 0x80 || c.unicode() == 0x20AC) ? 1 : 2;
    }
    return bytes;
}

QList<QPair<QString, QString>> parseCodeTable(const QString &values)
{
    QList<QPair<QString, QString>> entries;
    const QStringList parts = values.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const qsizetype tab = part.indexOf(u'\t');
        if (tab < 0)
            entries.append({part, part});
        else
            entries.append({part.left(tab), part.mid(tab + 1)});
    }
    return entries;
}

namespace {

// Keeps a text within a byte count. What does not fit is dropped from what was just inserted (the
// characters before the cursor), so typing, pasting and an input method's commit all stop at the limit.
class ByteLimitValidator : public QValidator
{
public:
    ByteLimitValidator(int limit, QObject *parent) : QValidator(parent), m_limit(limit) {}
    State validate(QString &input, int &pos) const override
    {
        while (cp936Bytes(input) > m_limit) {
            if (pos <= 0)
                return Invalid;
            const int width = (pos >= 2 && input[pos - 1].isLowSurrogate() && input[pos - 2].isHighSurrogate()) ? 2 : 1;
            input.remove(pos - width, width);
            pos -= width;
        }
        return Acceptable;
    }
private:
    int m_limit;
};

bool isNumericMask(const QString &mask)
{
    return mask.contains(u'#') || mask.contains(u'0');
}

bool isTimeMask(const QString &mask)
{
    return mask.compare(u"hh:mm:ss", Qt::CaseInsensitive) == 0 || mask.compare(u"hh:mm", Qt::CaseInsensitive) == 0;
}

void maskDigits(const QString &mask, int &whole, int &places)
{
    whole = 0;
    places = 0;
    const qsizetype point = mask.indexOf(u'.');
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (mask[i] == u'#' || mask[i] == u'0')
            (point >= 0 && i > point ? places : whole)++;
    }
}

// The field of a drop-down data window: the text, and at its right edge an arrow that opens the list,
// as a combo box has. A field whose text may not be typed opens the list wherever it is clicked.
class DropField : public QLineEdit
{
public:
    DropField(bool listOnly, std::function<void()> open, QWidget *parent)
        : QLineEdit(parent), m_listOnly(listOnly), m_open(std::move(open))
    {
        m_arrow = new Arrow(this);
        if (listOnly)
            setCursor(Qt::ArrowCursor);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLineEdit::resizeEvent(event);
        const int w = qMin(width() / 2, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
        m_arrow->setGeometry(width() - w, 0, w, height());
        setTextMargins(0, 0, w, 0);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (m_listOnly && event->button() == Qt::LeftButton) {
            setFocus(Qt::MouseFocusReason);
            event->accept();
            m_open();
            return;
        }
        QLineEdit::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // The second press of a double click on a list-only field must not select its text.
        if (m_listOnly)
            return mousePressEvent(event);
        QLineEdit::mouseDoubleClickEvent(event);
    }

private:
    // Opens on the press, as a combo box's arrow does; it never takes the focus from the text.
    class Arrow : public QToolButton
    {
    public:
        explicit Arrow(DropField *field) : QToolButton(field), m_field(field)
        {
            setArrowType(Qt::DownArrow);
            setFocusPolicy(Qt::NoFocus);
            setCursor(Qt::ArrowCursor);
            setAccessibleName(QStringLiteral("打开列表"));
        }
    protected:
        void mousePressEvent(QMouseEvent *event) override
        {
            if (event->button() != Qt::LeftButton)
                return QToolButton::mousePressEvent(event);
            event->accept();
            m_field->setFocus(Qt::MouseFocusReason);
            m_field->m_open();
        }
        void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
        void mouseDoubleClickEvent(QMouseEvent *event) override { mousePressEvent(event); }
    private:
        DropField *m_field;
    };

    bool m_listOnly;
    std::function<void()> m_open;
    Arrow *m_arrow = nullptr;
};

// The list's window. A press on the field the list belongs to closes the list and goes no further, so
// that the same click does not open it again at once.
class DropFrame : public QFrame
{
public:
    explicit DropFrame(QWidget *field) : QFrame(nullptr, Qt::Popup), m_field(field) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        const bool onField = m_field && m_field->isVisible()
                             && QRect(m_field->mapToGlobal(QPoint(0, 0)), m_field->size()).contains(event->globalPosition().toPoint());
        setAttribute(Qt::WA_NoMouseReplay, onField);
        QFrame::mousePressEvent(event);
    }

private:
    QPointer<QWidget> m_field;
};

// Whether every entry of a drop-down's list shows whole within `room` pixels: each text from where
// its object puts it, as far as that object lets it show. Then a horizontal scroll bar would only
// scroll over empty space.
bool entriesFit(const DataWindow &list, int room)
{
    const DataWindow::Private *p = list.d_func();
    if (!p->model || !p->painter)
        return false;
    const DwModel &model = *p->model;
    DwPlacedBand band;
    band.band = &model.detail;
    for (int index : model.detail.items) {
        const DwItem &item = model.items[index];
        if (!item.visible)
            continue;
        const int left = dwUnitsToPxX(item.x);
        const int right = dwUnitsToPxX(item.x + item.width);
        if (item.kind != DwItem::Kind::Text && item.kind != DwItem::Kind::Column && item.kind != DwItem::Kind::Compute) {
            if (right > room)
                return false;
            continue;
        }
        const QFontMetrics fm(item.font);
        const long rows = item.kind == DwItem::Kind::Text ? 1 : p->rowCount();
        for (long r = 1; r <= rows; ++r) {
            band.row = r;
            const QString text = p->painter->itemText(item, band);
            if (text.isEmpty())
                continue;
            const int w = fm.horizontalAdvance(text) + 2;
            int end = left + w;
            if (item.align & Qt::AlignRight)
                end = right;
            else if (item.align & Qt::AlignHCenter)
                end = left + (right - left + w + 1) / 2;
            if (std::min(end, right) > room)
                return false;
        }
    }
    return true;
}

} // namespace

DwMaskEdit::DwMaskEdit(const DwEditSpec &def, QWidget *parent) : QLineEdit(parent), m_spec(def)
{
    if (isTimeMask(def.mask)) {
        setInputMask(def.mask.size() == 5 ? QStringLiteral("99:99") : QStringLiteral("99:99:99"));
    } else if (isNumericMask(def.mask)) {
        int whole = 0;
        int places = 0;
        maskDigits(def.mask, whole, places);
        QString pattern = QStringLiteral("-?\\d{0,%1}").arg(whole);
        if (places > 0)
            pattern += QStringLiteral("(\\.\\d{0,%1})?").arg(places);
        setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    }
}

QString DwMaskEdit::plainText() const
{
    QString t = text();
    if (isTimeMask(m_spec.mask))
        return t.contains(QRegularExpression(QStringLiteral("\\d"))) ? t : QString();
    return t.remove(u',');
}

void DwMaskEdit::setPlainText(const QString &text)
{
    setText(text);
}

void DwMaskEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_spec.spin && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        && !(event->modifiers() & Qt::ControlModifier)) {
        step(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DwMaskEdit::wheelEvent(QWheelEvent *event)
{
    if (m_spec.spin && event->angleDelta().y() != 0) {
        step(event->angleDelta().y() > 0 ? 1 : -1);
        event->accept();
        return;
    }
    QLineEdit::wheelEvent(event);
}

void DwMaskEdit::step(int by)
{
    if (isTimeMask(m_spec.mask)) {
        QTime t = QTime::fromString(text(), m_spec.mask.size() == 5 ? u"hh:mm" : u"hh:mm:ss");
        if (!t.isValid())
            t = QTime(0, 0);
        // The section under the caret steps: hours, minutes or seconds.
        const int pos = cursorPosition();
        const int seconds = pos <= 2 ? 3600 : pos <= 5 ? 60 : 1;
        t = t.addSecs(by * seconds);
        setText(t.toString(m_spec.mask.size() == 5 ? u"hh:mm" : u"hh:mm:ss"));
        setCursorPosition(pos);
        return;
    }
    bool ok = false;
    double v = plainText().toDouble(&ok);
    if (!ok)
        v = m_spec.hasRange ? m_spec.rangeMin : 0;
    else
        v += by;
    if (m_spec.hasRange) {
        if (v > m_spec.rangeMax)
            v = m_spec.rangeMax;
        if (v < m_spec.rangeMin)
            v = m_spec.rangeMin;
    }
    setText(QString::number(qint64(v)));
}

struct DwEditor::Popup
{
    QFrame *frame = nullptr;       // top-level popup, owned here
    DataWindow *list = nullptr;    // owned by frame
    ~Popup() { delete frame; }
};

DwEditor::DwEditor(const DwEditSpec &def, QWidget *parent) : m_spec(def)
{
    switch (def.style) {
    case DwEditSpec::Style::Ddlb: {
        m_combo = new QComboBox(parent);
        m_combo->setEditable(def.allowEdit);
        for (const auto &[display, data] : def.codeTable)
            m_combo->addItem(display, data);
        m_combo->setCurrentIndex(-1);
        QObject::connect(m_combo, &QComboBox::activated, m_combo, [this](int) {
            m_modified = true;
            if (picked)
                picked();
        });
        if (def.allowEdit)
            QObject::connect(m_combo, &QComboBox::editTextChanged, m_combo, [this](const QString &) {
                if (!m_loading)
                    m_modified = true;
            });
        m_widget = m_combo;
        break;
    }
    case DwEditSpec::Style::EditMask:
        m_line = new DwMaskEdit(def, parent);
        break;
    case DwEditSpec::Style::Dddw:
    case DwEditSpec::Style::Edit:
        if (def.style == DwEditSpec::Style::Dddw) {
            m_line = new DropField(!def.allowEdit, [this] { showPopup(); }, parent);
            m_line->setReadOnly(!def.allowEdit);
        } else {
            m_line = new QLineEdit(parent);
        }
        if (def.limit > 0)
            m_line->setValidator(new ByteLimitValidator(def.limit, m_line));
        if (def.password)
            rt::SetAsteriskPassword(m_line);
        break;
    }
    if (m_line) {
        m_line->setFrame(false);
        QObject::connect(m_line, &QLineEdit::textChanged, m_line, [this](const QString &) {
            if (!m_loading) {
                m_modified = true;
                if (m_spec.style == DwEditSpec::Style::Dddw)
                    m_dddwData = m_line->text();   // a typed text stands for itself
            }
        });
        m_widget = m_line;
    }
    m_widget->setAttribute(Qt::WA_InputMethodEnabled, !def.password);
}

DwEditor::~DwEditor()
{
    m_popup.reset();
    delete m_widget;
}

void DwEditor::setDataText(const QString &text)
{
    m_loading = true;
    if (m_combo) {
        int index = -1;
        for (int i = 0; i < m_spec.codeTable.size(); ++i) {
            if (m_spec.codeTable[i].second == text) {
                index = i;
                break;
            }
        }
        m_combo->setCurrentIndex(index);
        if (index < 0 && m_combo->isEditable())
            m_combo->setEditText(text);
    } else if (m_spec.style == DwEditSpec::Style::Dddw) {
        setDddwValue(text);
    } else if (auto *mask = qobject_cast<DwMaskEdit *>(m_line)) {
        mask->setPlainText(text);
    } else {
        m_line->setText(text);
    }
    m_line ? m_line->selectAll() : void();
    m_loading = false;
    m_modified = false;
}

QString DwEditor::dataText() const
{
    if (m_combo) {
        const int index = m_combo->currentIndex();
        if (m_combo->isEditable()) {
            const QString typed = m_combo->currentText();
            if (index >= 0 && m_combo->itemText(index) == typed)
                return m_combo->itemData(index).toString();
            return typed;
        }
        return index >= 0 ? m_combo->itemData(index).toString() : QString();
    }
    if (m_spec.style == DwEditSpec::Style::Dddw)
        return m_dddwData;
    if (auto *mask = qobject_cast<DwMaskEdit *>(m_line))
        return mask->plainText();
    return m_line->text();
}

QString DwEditor::displayText() const
{
    if (m_combo)
        return m_combo->currentText();
    return m_line->displayText();
}

QString DwEditor::dddwDisplayOf(const QString &data) const
{
    if (data.isEmpty() || m_spec.displayColumn == m_spec.dataColumn || !dddwDisplay)
        return data;
    return dddwDisplay(data);
}

void DwEditor::setDddwValue(const QString &data)
{
    m_dddwData = data;
    const bool wasLoading = m_loading;
    m_loading = true;
    m_line->setText(dddwDisplayOf(data));
    m_loading = wasLoading;
}

bool DwEditor::showPopup()
{
    if (m_combo) {
        m_combo->showPopup();
        return true;
    }
    if (m_spec.style != DwEditSpec::Style::Dddw || !m_spec.child)
        return false;
    if (!m_popup) {
        m_popup = std::make_unique<Popup>();
        m_popup->frame = new DropFrame(m_widget);
        m_popup->frame->setFrameShape(QFrame::Box);
        auto *layout = new QVBoxLayout(m_popup->frame);
        layout->setContentsMargins(1, 1, 1, 1);
        m_popup->list = new DataWindow(m_popup->frame);
        m_popup->list->setObjectName(QStringLiteral("dddw_list"));
        m_popup->list->SetDataStore(m_spec.child);
        m_popup->list->Modify(QStringLiteral("DataWindow.ReadOnly=yes"));
        layout->addWidget(m_popup->list);
        auto choose = [this](long row) {
            if (row < 1)
                return;
            setDddwValue(m_popup->list->GetItemString(row, m_spec.dataColumn));
            m_modified = true;
            m_popup->frame->hide();
            if (picked)
                picked();
        };
        m_popup->list->clicked = [choose](int, int, long row, const DwObject &) -> long {
            choose(row);
            return 0;
        };
        // The highlight follows the operator's arrow keys, so the row Enter takes is the one seen.
        m_popup->list->rowfocuschanged = [this](long row) -> long {
            m_popup->list->SelectRow(0, false);
            if (row > 0)
                m_popup->list->SelectRow(row, true);
            return 0;
        };
        m_popup->list->keydown = [this, choose](int key, unsigned long) -> long {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                choose(m_popup->list->GetRow());
                return 1;
            }
            // As in any list: Home and End go to the first and the last entry.
            if ((key == Qt::Key_Home || key == Qt::Key_End) && m_popup->list->RowCount() > 0) {
                m_popup->list->ScrollToRow(key == Qt::Key_Home ? 1 : m_popup->list->RowCount());
                return 1;
            }
            if (key == Qt::Key_Escape) {
                m_popup->frame->hide();
                return 1;
            }
            return 0;
        };
    }
    // The list is sized once shown: only then does it know whether its rows need a horizontal
    // scroll bar, and it scrolls to the row of the value once it has its height.
    m_popup->list->SelectRow(0, false);
    const int width = qMax(40, m_widget->width() * m_spec.percentWidth / 100);
    {
        DataWindow &list = *m_popup->list;
        const int bar = list.RowCount() > popupLines() ? list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list) : 0;
        const int room = width - 2 * m_popup->frame->frameWidth() - 2 - 2 * list.frameWidth() - bar;
        const bool fit = entriesFit(list, room);
        list.setHorizontalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        if (fit)
            list.horizontalScrollBar()->setValue(0);
    }
    const auto place = [this, width] {
        const int height = popupHeight();
        QPoint at = m_widget->mapToGlobal(QPoint(0, m_widget->height()));
        // Below the field, or above it where the screen ends first.
        if (const QScreen *screen = m_widget->screen()) {
            const QRect room = screen->availableGeometry();
            if (at.y() + height > room.bottom() + 1 && m_widget->mapToGlobal(QPoint(0, 0)).y() - height >= room.top())
                at.setY(m_widget->mapToGlobal(QPoint(0, 0)).y() - height);
            at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() + 1 - width)));
        }
        m_popup->frame->setGeometry(at.x(), at.y(), width, height);
    };
    place();
    m_popup->frame->show();
    if (m_popup->frame->height() != popupHeight())
        place();
    const long found = m_popup->list->Find(
        QStringLiteral("%1 = '%2'").arg(m_spec.dataColumn, TildeEscape(m_dddwData)), 1, m_popup->list->RowCount());
    // The highlight shows the row Enter takes: the value's, or where the list stands when none is.
    if (found > 0)
        m_popup->list->ScrollToRow(found);
    if (m_popup->list->GetRow() > 0)
        m_popup->list->SelectRow(m_popup->list->GetRow(), true);
    m_popup->list->setFocus();
    return true;
}

// The list shows the child's header band and its rows at the child's own band heights, up to the
// number of lines its edit style asks for (eight when it names none).
int DwEditor::popupHeight() const
{
    const DataWindow &list = *m_popup->list;
    int header = 0;
    int row = 22;
    if (const DataObject *child = list.dataObject()) {
        if (const DwBand *band = child->band(u"header"))
            header = yPixels(band->height);
        if (const DwBand *band = child->band(u"detail"))
            row = qMax(1, yPixels(band->height));
    }
    const int lines = popupLines();
    const int chrome = 2 * list.frameWidth() + 2 * m_popup->frame->frameWidth() + 2;
    // The list shows or hides its scroll bars only on a later turn of the event loop, so whether the
    // rows need a horizontal one is read from its range: the width they lack, and the room a vertical
    // bar still to come will take.
    const QScrollBar *h = list.horizontalScrollBar();
    const bool verticalToCome = list.RowCount() > lines && !list.verticalScrollBar()->isVisible();
    const int lacking = h->maximum() + (verticalToCome ? list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list) : 0);
    const bool barAllowed = list.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const int scrollBar = barAllowed && lacking > 0 ? h->sizeHint().height() : 0;
    return header + lines * row + chrome + scrollBar;
}

int DwEditor::popupLines() const
{
    return int(qBound(1L, m_popup->list->RowCount(), long(m_spec.lines > 0 ? m_spec.lines : 8)));
}

bool DwEditor::popupVisible() const
{
    if (m_combo)
        return m_combo->view() && m_combo->view()->isVisible();
    return m_popup && m_popup->frame->isVisible();
}

} // namespace rt
