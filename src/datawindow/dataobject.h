#pragma once

// A data object: the definition a data store holds rows for and a data window paints, loaded from JSON.
//
// File format (one object per file, src/dataobjects/<name>.json; any key not listed here is an error):
//
// {
//   "name": "dw_x",                       required, the file's base name
//   "presentation": "grid",               "freeform" (default) | "grid" | "graph"
//   "source": {                           required
//     "sql": "SELECT a, b FROM t WHERE c = :arg",   omit (or "external": true) for rows the program fills
//     "external": true,
//     "arguments": [ { "name": "arg", "type": "char(10)" } ]   bound by position as :name or ?
//   },
//   "update": { "table": "t", "keys": ["a"], "where": "keymodified" } | null   (keys: column names; the
//                                         columns written are those with "updatable": true)
//   "sort": "a A, b D",                   optional; applied after Retrieve and by Sort()
//   "suppress": ["a", "b"],               grid: repeating values of these columns are left blank
//   "color": { "background": 1073741824 },   colours: number (RGB below 16777216, else a system code)
//   "units": "pbunits",                   optional, the only value is pbunits (window units)
//   "columns": [ {
//     "name": "a",                        required; column names are unique
//     "type": "char(50)",                 required: char(n) | decimal(n) | long | number | date |
//                                         datetime | time  (n of char is its width in GBK bytes)
//     "dbname": "t.a",                    the table column; default: name
//     "key": true,                        part of the row's key (default false)
//     "updatable": true,                  written by Update (default: true when the object has "update")
//     "initial": "today",                 value of a new row: literal text, number, "today", "now", null
//     "tag": "y",                         free text the windows read back through Describe(".tag")
//     "visible": true,                    default true
//     "tab": 10,                          tab order; 0 or 32766 = not editable (default 0)
//     "format": "[general]",              display format (see platform/format.h); default "[general]"
//     "validationmsg": "请输入…",          message of the column's validation; "validation": rule text
//     "edit": {                           default { "style": "edit" }
//       "style": "edit" | "editmask" | "ddlb" | "dddw" | "checkbox",
//       "limit": 50,                      edit: most bytes the editor takes (0 = the column's width)
//       "password": true,                 edit: the text is shown as *
//       "autoselect": true, "autoskip": false, "displayonly": false, "required": false,
//       "case": "any"|"upper"|"lower",
//       "mask": "###,###.00",             editmask: the mask
//       "spin": true, "range": [0, 23], "increment": 1,   editmask: spin control and its range
//       "values": "显示\t数据/显示2\t数据2/",  ddlb (and editmask code table): display\tdata/…
//       "allowedit": false,               ddlb/dddw: the text may be typed
//       "vscroll": true,                  ddlb/dddw: scroll bar in the list
//       "dataobject": "d_child",          dddw: the child data object
//       "displaycolumn": "名称", "datacolumn": "编号",   dddw: its columns
//       "percentwidth": 100,              dddw: width of the list in % of the column
//       "lines": 0                        dddw/ddlb: lines of the list (0 = default)
//     }
//   } ],
//   "groups": [ { "by": ["a"] } ]         or { "expression": "a" }; group 1 first; its bands are
//                                         "header.1" and "trailer.1"
//   "comment": "…"                        ignored
//   "bands": {                            each band: { "height": n, "color": number | "expression",
//                                                      "objects": [ … ] }
//     "header": …, "detail": …, "trailer.1": …, "summary": …, "footer": …
//   },
//   "graph": { … }                        free-form graph settings, stored as given (graph presentation)
// }
//
// Band objects (all: "type", "name", "x", "y", "width", "height"; optional "visible", "tag",
// "color" (text colour: number or expression), "background" ({ "mode": 1|2, "color": n } or a number,
// 536870912 = transparent), "font": { "face", "size" (points), "weight" (400/700), "italic",
// "underline", "charset" }, "align": "left"|"center"|"right", "border": 0..6 (0 none, 2 box, 5 lowered,
// 6 raised …)):
//   "text":      "text": "合计："
//   "column":    "name": the column's name (or "column": name with a different object name),
//                "format" overrides the column's format
//   "compute":   "expression": "sum(金额 for all)", "format": "0.00"
//   "rectangle": "pen": { "color", "width", "style" }, "brush": { "color", "hatch" }
//   "line":      "x1", "y1", "x2", "y2", "pen": { … } (instead of x/y/width/height)
//   "picture":   "file": "assets/x.png" (under :/assets/), "invert": 0
//   "graph":     the graph of a freeform object; its settings under "graph"
// An object whose y is not inside its band (y < 0 or y >= the band's height) or whose x is below 0 is an
// error; one that only runs past the band's bottom is clipped when drawn. Object names are unique over
// all bands; header texts are named <column>_t.
//
// Colour codes: below 16777216 RGB (r + 256·g + 65536·b); 33554432 window text, 67108864 button face,
// 1073741824 window background, 134217752 tooltip background, 536870912 transparent; others are kept
// as numbers.

#include "platform/value.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace rt {

enum class ColumnKind : std::uint8_t { Char, Decimal, Long, Number, Date, DateTime, Time };
enum class ExprType : std::uint8_t;

// The type the expression language gives a column of this kind.
ExprType exprTypeOf(ColumnKind kind);
// A value of a Modify request: quoted with ' or " (the tilde escapes ~t, ~n, ~r and ~<char>), or a bare
// word as written; false when the closing quote is missing or something follows it.
bool UnquoteModifyValue(const QString &raw, QString &out);

// A colour: a stored number, or an expression evaluated per row ("if(mod(getrow(),2)=1,…)").
struct DwColor
{
    bool set = false;
    std::int64_t value = 0;
    QString expression;   // non-empty: evaluated per row, value unused

    bool isExpression() const { return !expression.isEmpty(); }
};

struct DwFont
{
    QString face;
    int size = 0;         // points; 0 = default
    int weight = 400;
    bool italic = false;
    bool underline = false;
    int charset = 0;
};

struct DwEditStyle
{
    enum class Kind : std::uint8_t { Edit, EditMask, DropDownList, DropDownDataWindow, CheckBox };
    Kind kind = Kind::Edit;
    int limit = 0;                // bytes (code page 936); 0 = the column's width
    bool password = false;
    bool autoSelect = true;
    bool autoSkip = false;
    bool displayOnly = false;
    bool required = false;
    QString caseMode = QStringLiteral("any");
    QString mask;
    bool spin = false;
    std::optional<double> rangeMin, rangeMax;
    double increment = 1;
    QString values;               // the code table as written: "display\tdata/…"
    bool allowEdit = false;
    bool vscroll = false;
    QString dataObject;           // dddw child
    QString displayColumn;
    QString dataColumn;
    int percentWidth = 100;
    int lines = 0;

    // "edit", "editmask", "ddlb", "dddw", "checkbox": the platform's names, as Describe answers them.
    QString styleName() const;
    // The code table split into (display, data) pairs.
    QList<std::pair<QString, QString>> codeTable() const;
};

struct DwColumn
{
    QString name;
    QString typeText;             // as written: "char(50)", "decimal(2)", "datetime" …
    ColumnKind kind = ColumnKind::Char;
    int width = 0;                // char(n): n bytes
    int scale = 0;                // decimal(n): n places
    QString dbName;               // "table.column" or "column"
    bool key = false;
    bool updatable = false;
    bool hasInitial = false;
    QString initial;              // literal as written; "today" / "now" are evaluated at InsertRow
    QString tag;
    bool hasTag = false;
    bool visible = true;
    int tab = 0;
    QString validation;           // a rule expression (unused by the engine; kept for Describe)
    QString validationMsg;
    QString format = QStringLiteral("[general]");
    DwEditStyle edit;

    bool editable() const { return tab != 0 && tab != 32766; }
    // The database column's own name (after the last '.').
    QString dbColumn() const;
    // The value a new row gets (null when none; "today" → today's date or date-time).
    Value initialValue() const;
};

struct DwArgument
{
    QString name;
    QString typeText;
    ColumnKind kind = ColumnKind::Char;
};

struct DwObjectDef
{
    QString type;                 // text, column, compute, rectangle, line, picture, graph
    QString name;
    QString band;                 // "header", "detail", "trailer.1", "summary", "footer"
    QString column;               // column objects: the column shown (usually the name)
    int x = 0, y = 0, width = 0, height = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // lines
    bool visible = true;
    QString tag;
    bool hasTag = false;
    QString text;                 // text objects
    QString expression;           // compute objects
    QString format;               // compute objects; column objects: override ("" = column's)
    QString file;                 // pictures
    int invert = 0;
    DwColor color;                // text colour
    DwColor background;
    int backgroundMode = 0;       // 1 transparent, 2 opaque
    DwFont font;
    QString align = QStringLiteral("left");
    int border = 0;
    DwColor penColor;
    int penWidth = 1;
    int penStyle = 0;
    DwColor brushColor;
    int brushHatch = 6;
    QJsonObject graph;            // graph objects: settings as written
};

struct DwBand
{
    QString name;
    int height = 0;
    DwColor color;
    QList<DwObjectDef> objects;
};

struct DwGroup
{
    QStringList by;               // column names; the group breaks when any of them changes
    QString expression;           // or an expression
};

class DataObject
{
public:
    // Loads :/dataobjects/<name>.json. Null with `error` set when missing or invalid.
    static std::shared_ptr<DataObject> load(const QString &name, QString *error = nullptr);
    static std::shared_ptr<DataObject> loadFile(const QString &path, QString *error = nullptr);
    static std::shared_ptr<DataObject> fromJson(const QByteArray &json, QString *error = nullptr);

    QString name;
    QString presentation = QStringLiteral("freeform");
    bool external = true;
    QString sql;
    QList<DwArgument> arguments;
    QString updateTable;          // "" = not updatable
    QStringList updateKeys;       // column names
    QString updateWhere = QStringLiteral("keymodified");
    QString sort;
    QStringList suppress;         // grid: columns whose repeating values are left blank
    DwColor background;
    QList<DwColumn> columns;
    QList<DwGroup> groups;
    QList<DwBand> bands;          // in drawing order: header, detail, trailer.N …, summary, footer
    QJsonObject graph;

    // 0-based index of a column by name (ASCII case-insensitive), -1 when none.
    int columnIndex(QStringView name) const;
    const DwColumn *column(QStringView name) const;
    const DwBand *band(QStringView name) const;
    DwBand *band(QStringView name);
    // An object of any band by name; nullptr when none. Columns are found as their column objects.
    const DwObjectDef *object(QStringView name) const;
    DwObjectDef *object(QStringView name);

    // The definition part of Describe: "<object>.<property>", "#n.<property>", "DataWindow.<…>".
    // "!" for a missing object, "?" for a property without value.
    QString describe(QStringView request) const;
    // Sets a definition property: "<object>.<property>='value'" (several separated by blanks).
    // "" when done, an error text otherwise.
    QString modify(QStringView request);
};

} // namespace rt
