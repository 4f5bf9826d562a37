#pragma once

// What the control draws, prepared once from a data object: every band and object with its
// expressions parsed, fonts and colours resolved and positions kept in window units. The painter,
// the hit test and the accessibility tree all read this; Modify changes it in place.

#include "datawindow/editor.h"
#include "datawindow/expression.h"
#include "platform/value.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

namespace rt {

class DataObject;

// Window units to pixels and back (x px = units × 7/32, y px = units / 4).
inline int dwUnitsToPxX(int units) { return int((qint64(units) * 7) / 32); }
inline int dwUnitsToPxY(int units) { return units / 4; }
inline int dwPxToUnitsX(int px) { return int((qint64(px) * 32) / 7); }
inline int dwPxToUnitsY(int px) { return px * 4; }

// A colour as the data objects store it: an RGB number, a system colour code or transparent.
QColor dwColor(qint64 code, const QColor &fallback = QColor());
bool dwIsTransparent(qint64 code);

enum class DwBandKind { Header, Detail, Trailer, Summary, Footer };

struct DwColorSpec
{
    bool set = false;
    qint64 code = 0;
    QString expression;             // a colour computed per row
};

struct DwItem
{
    enum class Kind { Text, Column, Compute, Rectangle, Line, Picture, Graph };
    Kind kind = Kind::Text;
    QString name;
    DwBandKind band = DwBandKind::Detail;
    int group = 0;                  // trailer: the group level
    int x = 0, y = 0, width = 0, height = 0;   // units, relative to the band's top
    int x2 = 0, y2 = 0;             // line end
    QString text;                   // text objects
    QString tag;
    int column = -1;                // columns: index into DwModel::columns
    QString expression;             // computed fields
    QString format;                 // computed fields' display format
    DwColorSpec color;              // text or line colour
    DwColorSpec background;         // fill
    Qt::Alignment align = Qt::AlignLeft;
    int border = 0;
    int penWidth = 1;
    QFont font;
    QString picture;                // resource or file name
    QPixmap pixmap;
    bool visible = true;

    QString typeName() const;
};

struct DwModelColumn
{
    QString name;
    QString type;                   // "char(50)", "decimal(2)", "datetime" …
    ExprType exprType = ExprType::Text;
    int charWidth = 0;              // char(n): n bytes
    QString format;                 // display format, "[general]" when none
    QString tag;
    int tab = 0;                    // 0 or 32766: not editable
    bool suppress = false;          // repeating values suppressed
    DwEditSpec edit;
    QString editStyleName;          // "edit", "editmask", "ddlb", "dddw"
    QString valuesText;             // the code table as Describe answers it
    bool visible = true;

    bool editable() const { return tab > 0 && tab != 32766; }
};

struct DwModelBand
{
    DwBandKind kind = DwBandKind::Detail;
    int group = 0;
    int height = 0;                 // units
    DwColorSpec color;
    std::vector<int> items;         // indexes into DwModel::items, in drawing order
};

struct DwModel
{
    QString name;
    bool grid = false;
    bool graph = false;
    bool readOnly = false;
    DwColorSpec background;
    std::vector<DwModelColumn> columns;
    std::vector<DwItem> items;      // stored order: later ones over earlier ones
    DwModelBand header;
    DwModelBand detail;
    DwModelBand summary;
    DwModelBand footer;
    std::vector<DwModelBand> trailers;   // trailer of group 1, 2 … (index = level − 1)

    // Built from a definition; pictures are looked up under :/assets/ and then as files.
    static std::unique_ptr<DwModel> build(const DataObject &object);

    int columnIndex(const QString &name) const;
    int itemIndex(const QString &name) const;
    const DwItem *item(const QString &name) const;
    // The column object of a column (its box in the detail band), −1 when it has none.
    int columnItem(int column) const;
};

} // namespace rt
