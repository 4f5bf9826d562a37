/*
 * Turns a data object's definition into the flat DwModel that the painter reads. DwModel::build
 * fills the columns first, then one trailer per group, then walks the bands; all objects go into
 * one items vector and each band keeps only indexes into it, so reordering or erasing items means
 * renumbering the bands. Fonts and pictures are resolved here, while colours stay as codes or
 * expressions until dwColor turns a code into a QColor at drawing time. Name lookups ignore case
 * and answer -1 or null when nothing matches.
 */
#include "datawindow/model.h"

#include "datawindow/dataobject.h"
#include "datawindow/expression.h"
#include "platform/controls.h"

#include <QApplication>
#include <QFile>
#include <QPalette>

namespace rt {

// The same two codes for which dwColor answers Qt::transparent; keep both lists in step.
bool dwIsTransparent(qint64 code)
{
    return code == 536870912 || code == 553648127;
}

// Codes below 16777216 are RGB numbers with red in the lowest byte: 255 is pure red, and 16711680
// (0xFF0000) is pure blue. Larger codes are looked up one by one, partly in the application
// palette, which is read on each call so that a changed palette needs no new model.
QColor dwColor(qint64 code, const QColor &fallback)
{
    if (code >= 0 && code < 16777216)
        return QColor(int(code & 0xFF), int((code >> 8) & 0xFF), int((code >> 16) & 0xFF));
    const QPalette pal = QApplication::palette();
    switch (code) {
    case 33554432:
        return pal.color(QPalette::WindowText);
    case 67108864:
    case 80263328:
    case 80269524:
        return pal.color(QPalette::Button);
    case 1073741824:
    case 1090519039:
        return pal.color(QPalette::Base);
    case 134217752:
        return pal.color(QPalette::ToolTipBase);
    case 134217729:   // the desktop
        return QColor(58, 110, 165);
    case 536870912:
    case 553648127:
        return QColor(Qt::transparent);
    // Negative and unlisted codes end here. With the default fallback the result is an invalid
    // QColor, which callers can test with isValid().
    default:
        return fallback;
    }
}

namespace {

DwColorSpec colorSpec(const DwColor &c)
{
    DwColorSpec s;
    s.set = c.set;
    s.code = c.value;
    s.expression = c.expression;
    return s;
}

// Horizontal part only; the painter adds the vertical centring. Unknown or empty text means left.
Qt::Alignment alignment(const QString &align)
{
    if (align.compare(u"center", Qt::CaseInsensitive) == 0 || align.compare(u"centre", Qt::CaseInsensitive) == 0)
        return Qt::AlignHCenter;
    if (align.compare(u"right", Qt::CaseInsensitive) == 0)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Starts from the application font, so an empty face or a size of 0 keeps the application's own.
// Weights are reduced to two: 700 gives bold, 500 gives normal.
QFont font(const DwFont &f)
{
    QFont font = QApplication::font();
    if (!f.face.isEmpty())
        rt::SetFontFace(font, f.face);
    if (f.size > 0)
        font.setPointSize(f.size);
    font.setWeight(f.weight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

// The comparison is case-sensitive, and a type not listed here becomes a text object.
DwItem::Kind kindOf(const QString &type)
{
    if (type == u"column")
        return DwItem::Kind::Column;
    if (type == u"compute")
        return DwItem::Kind::Compute;
    if (type == u"rectangle")
        return DwItem::Kind::Rectangle;
    if (type == u"line")
        return DwItem::Kind::Line;
    if (type == u"picture")
        return DwItem::Kind::Picture;
    if (type == u"graph")
        return DwItem::Kind::Graph;
    return DwItem::Kind::Text;
}

// The first candidate that exists and also decodes wins; a file that exists but cannot be read as
// an image passes the turn to the next path. The result is a null pixmap when none works, and the
// painter then draws nothing.
QPixmap picture(const QString &file)
{
    for (const QString &path : {QStringLiteral(":/") + file, QStringLiteral(":/assets/") + file, file}) {
        if (QFile::exists(path)) {
            QPixmap p(path);
            if (!p.isNull())
                return p;
        }
    }
    return {};
}

DwEditSpec editSpec(const rt::DwColumn &c)
{
    DwEditSpec e;
    switch (c.edit.kind) {
    case DwEditStyle::Kind::EditMask:
        e.style = DwEditSpec::Style::EditMask;
        break;
    case DwEditStyle::Kind::DropDownList:
        e.style = DwEditSpec::Style::Ddlb;
        break;
    case DwEditStyle::Kind::DropDownDataWindow:
        e.style = DwEditSpec::Style::Dddw;
        break;
    default:
        e.style = DwEditSpec::Style::Edit;
        break;
    }
    // An explicit limit wins, else a char column's width, else 0: char(50) without a limit gives
    // 50, with a limit of 10 gives 10, and a decimal without one gives 0.
    e.limit = c.edit.limit > 0 ? c.edit.limit : (c.kind == ColumnKind::Char ? c.width : 0);
    e.password = c.edit.password;
    e.mask = c.edit.mask;
    e.spin = c.edit.spin;
    // True only with both ends given. A missing end is stored as 0 below, so rangeMin and rangeMax
    // mean nothing until this flag has been checked.
    e.hasRange = c.edit.rangeMin.has_value() && c.edit.rangeMax.has_value();
    e.rangeMin = c.edit.rangeMin.value_or(0);
    e.rangeMax = c.edit.rangeMax.value_or(0);
    for (const auto &[display, data] : c.edit.codeTable())
        e.codeTable.append({display, data});
    e.allowEdit = c.edit.allowEdit;
    e.displayColumn = c.edit.displayColumn;
    e.dataColumn = c.edit.dataColumn;
    e.percentWidth = c.edit.percentWidth > 0 ? c.edit.percentWidth : 100;
    e.lines = c.edit.lines;
    e.childObjectName = c.edit.dataObject;
    return e;
}

} // namespace

QString DwItem::typeName() const
{
    switch (kind) {
    case Kind::Text: return QStringLiteral("text");
    case Kind::Column: return QStringLiteral("column");
    case Kind::Compute: return QStringLiteral("compute");
    case Kind::Rectangle: return QStringLiteral("rectangle");
    case Kind::Line: return QStringLiteral("line");
    // Not the inverse of kindOf, which reads this kind from "picture".
    case Kind::Picture: return QStringLiteral("bitmap");
    case Kind::Graph: return QStringLiteral("graph");
    }
    return {};
}

int DwModel::columnIndex(const QString &n) const
{
    for (int i = 0; i < int(columns.size()); ++i)
        if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DwModel::itemIndex(const QString &n) const
{
    for (int i = 0; i < int(items.size()); ++i)
        if (items[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Points into the items vector, so adding or removing items can invalidate it.
const DwItem *DwModel::item(const QString &n) const
{
    const int i = itemIndex(n);
    return i < 0 ? nullptr : &items[i];
}

// Searches the detail band alone; a column object placed in another band is not found. If a column
// has several boxes there, the first in drawing order is returned.
int DwModel::columnItem(int column) const
{
    for (int index : detail.items)
        if (items[index].kind == DwItem::Kind::Column && items[index].column == column)
            return index;
    return -1;
}

// The columns have to be complete before the bands are read, because column objects are tied to
// them by index through columnIndex.
std::unique_ptr<DwModel> DwModel::build(const DataObject &object)
{
    auto m = std::make_unique<DwModel>();
    m->name = object.name;
    m->grid = object.presentation.compare(u"grid", Qt::CaseInsensitive) == 0;
    m->graph = object.presentation.compare(u"graph", Qt::CaseInsensitive) == 0;
    m->background = colorSpec(object.background);
    for (const rt::DwColumn &c : object.columns) {
        DwModelColumn col;
        col.name = c.name;
        col.type = c.typeText;
        col.exprType = exprTypeOf(c.kind);
        col.charWidth = c.kind == ColumnKind::Char ? c.width : 0;
        col.format = c.format;
        col.tag = c.tag;
        col.tab = c.tab;
        col.visible = c.visible;
        col.edit = editSpec(c);
        col.editStyleName = c.edit.styleName();
        col.valuesText = c.edit.values;
        col.suppress = object.suppress.contains(c.name, Qt::CaseInsensitive);
        m->columns.push_back(std::move(col));
    }
    // Sized by the number of groups, not by the trailer bands found, so a group without a trailer
    // band still has an entry of height 0 and the painter's level count stays right.
    m->trailers.resize(std::size_t(object.groups.size()));
    for (std::size_t i = 0; i < m->trailers.size(); ++i) {
        m->trailers[i].kind = DwBandKind::Trailer;
        m->trailers[i].group = int(i) + 1;
    }
    for (const rt::DwBand &b : object.bands) {
        DwModelBand *band = nullptr;
        DwBandKind kind = DwBandKind::Detail;
        int group = 0;
        if (b.name == u"header") {
            band = &m->header;
            kind = DwBandKind::Header;
        } else if (b.name == u"detail") {
            band = &m->detail;
        } else if (b.name == u"summary") {
            band = &m->summary;
            kind = DwBandKind::Summary;
        } else if (b.name == u"footer") {
            band = &m->footer;
            kind = DwBandKind::Footer;
        } else if (b.name.startsWith(u"trailer.")) {
            // "trailer.2" gives 2. Text that is no number gives 0 and the band is skipped, as
            // levels start at 1.
            group = b.name.mid(8).toInt();
            if (group < 1)
                continue;
            if (int(m->trailers.size()) < group)
                m->trailers.resize(std::size_t(group));
            // Taken after the resize, which may move the vector's elements.
            band = &m->trailers[std::size_t(group) - 1];
            kind = DwBandKind::Trailer;
        }
        if (!band)
            continue;
        band->kind = kind;
        band->group = group;
        band->height = b.height;
        band->color = colorSpec(b.color);
        for (const DwObjectDef &o : b.objects) {
            DwItem item;
            item.kind = kindOf(o.type);
            item.name = o.name;
            item.band = kind;
            item.group = group;
            // A line is stored by its two ends and keeps width and height at 0, so code that
            // measures items must treat lines separately.
            if (item.kind == DwItem::Kind::Line) {
                item.x = o.x1;
                item.y = o.y1;
                item.x2 = o.x2;
                item.y2 = o.y2;
            } else {
                item.x = o.x;
                item.y = o.y;
                item.width = o.width;
                item.height = o.height;
            }
            item.text = o.text;
            item.tag = o.tag;
            // Without a column name the object's own name is tried. If neither is known the index
            // is -1 and the painter shows no text.
            if (item.kind == DwItem::Kind::Column)
                item.column = m->columnIndex(o.column.isEmpty() ? o.name : o.column);
            item.expression = o.expression;
            item.format = o.format;
            item.visible = o.visible;
            item.align = alignment(o.align);
            item.border = o.border;
            item.font = font(o.font);
            if (item.kind == DwItem::Kind::Rectangle || item.kind == DwItem::Kind::Line) {
                item.color = colorSpec(o.penColor);
                item.background = colorSpec(o.brushColor);
                item.penWidth = o.penWidth;
            } else {
                item.color = colorSpec(o.color);
                // Mode 1 overrides the stored background with a transparent code, so the painter
                // skips the fill.
                item.background = o.backgroundMode == 1 ? DwColorSpec{true, 536870912, {}} : colorSpec(o.background);
            }
            if (item.kind == DwItem::Kind::Picture) {
                item.picture = o.file;
                item.pixmap = picture(o.file);
            }
            // The size before the push is the index the item is about to get, so this line must
            // stay ahead of the push.
            band->items.push_back(int(m->items.size()));
            m->items.push_back(std::move(item));
        }
    }
    return m;
}

} // namespace rt
