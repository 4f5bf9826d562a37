/*
 * Turns the JSON text of a data object into a checked DataObject, or into an error text that names
 * the place of the first mistake. The readers fill one shared object in a fixed order, because
 * later ones look up what earlier ones stored in it. A mistake found by a reader ends the load at
 * once with an exception, which fromJson() turns into the error text and a null result. By name,
 * objects come through a cache of parsed files, and each caller gets a copy of its own that it may
 * change through the mutable lookups.
 */
#include "datawindow/dataobject.h"

#include "platform/functions.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace rt {

namespace {

// Thrown inside the loader only; load() turns it into an error text.
struct LoadError
{
    // Already holds the place as well as the mistake, since fail() joins the two.
    QString text;
};

// The readers below report mistakes through this. The throw leaves parseObject(), whose shared
// pointer frees the half-filled object. Because it is marked noreturn, functions such as color()
// and columnKind() can end in a call to it without a return value. An empty place leaves the
// message on its own, as for mistakes found before the object's name is known.
[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw LoadError{where.isEmpty() ? what : where + QStringLiteral(": ") + what};
}

// Refuses a misspelt key instead of ignoring it: the readers take defaults for absent keys, so a
// slip such as "heigth" would otherwise pass as a height of 0. Keys are compared with case, and a
// listed key need not be present.
void checkKeys(const QJsonObject &o, std::initializer_list<const char *> allowed, const QString &where)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool known = false;
        for (const char *k : allowed)
            if (it.key() == QLatin1String(k)) {
                known = true;
                break;
            }
        if (!known)
            fail(where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }
}

// An absent key arrives as an undefined value and fails here as well, so callers whose object is
// optional must test for that before they call.
QJsonObject objectAt(const QJsonValue &v, const QString &where)
{
    if (!v.isObject())
        fail(where, QStringLiteral("an object is expected"));
    return v.toObject();
}

QString text(const QJsonObject &o, const char *key, const QString &where, const QString &def = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    // Absent and null both give the default, but an empty text is returned as it stands. A caller
    // that wants the default for "" too must put it in itself, as readColumn() does for the
    // format.
    if (v.isUndefined() || v.isNull())
        return def;
    if (!v.isString())
        fail(where, QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
    return v.toString();
}

int integer(const QJsonObject &o, const char *key, const QString &where, int def = 0)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return def;
    // JSON makes no difference between whole numbers and fractions, so the value itself is tested:
    // 3.0 passes as 3, while 3.5 fails.
    if (!v.isDouble() || v.toDouble() != std::floor(v.toDouble()))
        fail(where, QStringLiteral("\"%1\" must be a whole number").arg(QLatin1String(key)));
    return v.toInt();
}

bool flag(const QJsonObject &o, const char *key, const QString &where, bool def = false)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return def;
    // Only a JSON boolean will do; 0, 1 or "yes" stop the load.
    if (!v.isBool())
        fail(where, QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    return v.toBool();
}

// There are three outcomes: no colour for an absent key, a fixed value, or an expression kept as
// text. `set` is true for the last two, which lets a caller tell a missing colour from the colour
// 0.
DwColor color(const QJsonValue &v, const QString &where)
{
    DwColor c;
    if (v.isUndefined() || v.isNull())
        return c;
    c.set = true;
    if (v.isDouble()) {
        c.value = std::int64_t(v.toDouble());
        return c;
    }
    if (v.isString()) {
        bool ok = false;
        // A text that is wholly a number counts as a fixed colour, so " 255 " gives the value 255
        // and no expression. Other text, such as "if(a > 1, 255, 0)", is kept untrimmed as the
        // expression, and its syntax is not checked here.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            c.value = n;
        else if (v.toString().trimmed().isEmpty())
            fail(where, QStringLiteral("empty colour"));
        else
            c.expression = v.toString();
        return c;
    }
    fail(where, QStringLiteral("a colour is a number or an expression"));
}

DwFont font(const QJsonValue &v, const QString &where)
{
    DwFont f;
    // Without a font the result keeps DwFont's own defaults; a font object that merely leaves out
    // its weight gets 400 below.
    if (v.isUndefined() || v.isNull())
        return f;
    const QJsonObject o = objectAt(v, where);
    checkKeys(o, {"face", "size", "weight", "italic", "underline", "charset", "pitch", "family"}, where);
    f.face = text(o, "face", where);
    f.size = std::abs(integer(o, "size", where));   // stored negative by convention, in points either way
    f.weight = integer(o, "weight", where, 400);
    f.italic = flag(o, "italic", where);
    f.underline = flag(o, "underline", where);
    f.charset = integer(o, "charset", where);
    return f;
}

// "char(50)" → Char, width 50; "decimal(2)" → Decimal, scale 2 …
ColumnKind columnKind(const QString &typeText, int &width, int &scale, const QString &where)
{
    // One word of letters and an optional whole number in brackets, with blanks allowed around
    // both: " Decimal ( 2 ) " gives "decimal" and 2. A form with two numbers, such as
    // "decimal(10,2)", does not match and is refused.
    static const QRegularExpression re(QStringLiteral(R"(^\s*([a-z]+)\s*(?:\(\s*(\d+)\s*\))?\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(typeText);
    if (!m.hasMatch())
        fail(where, QStringLiteral("unknown column type \"%1\"").arg(typeText));
    const QString base = m.captured(1).toLower();
    // Without brackets the second capture is empty and toInt() gives 0, so only hasN can tell
    // "decimal", which is refused, from "decimal(0)", which is a valid type.
    const bool hasN = m.capturedLength(2) > 0;
    const int n = m.captured(2).toInt();
    width = 0;
    scale = 0;
    if (base == u"char" || base == u"varchar" || base == u"string") {
        // The test for n <= 0 also catches a width too large for an int, because toInt() gives 0
        // when it fails.
        if (!hasN || n <= 0)
            fail(where, QStringLiteral("a text column needs its width: char(n)"));
        width = n;
        return ColumnKind::Char;
    }
    // The text types have returned by now, so a number in brackets is left to decimal and number
    // alone; "long(4)" fails here. The number of "number(10)" is accepted but dropped, as width
    // and scale stay 0.
    if (hasN && base != u"decimal" && base != u"number")
        fail(where, QStringLiteral("unknown column type \"%1\"").arg(typeText));
    if (base == u"decimal") {
        // The limit is what Decimal itself can hold, because initialValue() later rounds to this
        // scale.
        if (!hasN || n > Decimal::Places)
            fail(where, QStringLiteral("decimal(n) needs 0 to 4 places"));
        scale = n;
        return ColumnKind::Decimal;
    }
    if (base == u"long" || base == u"int" || base == u"integer" || base == u"ulong")
        return ColumnKind::Long;
    if (base == u"number" || base == u"real" || base == u"double")
        return ColumnKind::Number;
    if (base == u"date")
        return ColumnKind::Date;
    if (base == u"datetime" || base == u"timestamp")
        return ColumnKind::DateTime;
    if (base == u"time")
        return ColumnKind::Time;
    fail(where, QStringLiteral("unknown column type \"%1\"").arg(typeText));
}

// Reads the same keys for all styles and checks only at the end what a particular style cannot do
// without. A column without an "edit" gets DwEditStyle's defaults.
DwEditStyle editStyle(const QJsonValue &v, const QString &where)
{
    DwEditStyle e;
    if (v.isUndefined() || v.isNull())
        return e;
    const QJsonObject o = objectAt(v, where);
    checkKeys(o, {"style", "limit", "password", "autoselect", "displayonly", "required", "case", "mask", "spin",
                  "range", "increment", "values", "allowedit", "vscroll", "dataobject", "displaycolumn",
                  "datacolumn", "percentwidth", "lines", "autoskip", "focusrectangle"},
              where);
    const QString style = text(o, "style", where, QStringLiteral("edit"));
    // These names are the reverse of DwEditStyle::styleName(); a new kind has to be added in both
    // places to keep them in step.
    if (style == u"edit")
        e.kind = DwEditStyle::Kind::Edit;
    else if (style == u"editmask")
        e.kind = DwEditStyle::Kind::EditMask;
    else if (style == u"ddlb")
        e.kind = DwEditStyle::Kind::DropDownList;
    else if (style == u"dddw")
        e.kind = DwEditStyle::Kind::DropDownDataWindow;
    else if (style == u"checkbox")
        e.kind = DwEditStyle::Kind::CheckBox;
    else
        fail(where, QStringLiteral("unknown edit style \"%1\"").arg(style));
    e.limit = integer(o, "limit", where);
    if (e.limit < 0)
        fail(where, QStringLiteral("a negative limit"));
    e.password = flag(o, "password", where);
    e.autoSelect = flag(o, "autoselect", where, true);
    e.displayOnly = flag(o, "displayonly", where);
    e.required = flag(o, "required", where);
    e.caseMode = text(o, "case", where, QStringLiteral("any"));
    e.mask = text(o, "mask", where);
    e.spin = flag(o, "spin", where);
    e.autoSkip = flag(o, "autoskip", where);
    const QJsonValue range = o.value(QLatin1String("range"));
    if (!range.isUndefined() && !range.isNull()) {
        const QJsonArray a = range.toArray();
        // toArray() gives an empty list for anything but an array, and the size is tested before
        // the elements are touched. [0, 99.5] sets rangeMin to 0 and rangeMax to 99.5.
        if (!range.isArray() || a.size() != 2 || !a[0].isDouble() || !a[1].isDouble())
            fail(where, QStringLiteral("\"range\" is [min, max]"));
        e.rangeMin = a[0].toDouble();
        e.rangeMax = a[1].toDouble();
    }
    const QJsonValue inc = o.value(QLatin1String("increment"));
    if (inc.isDouble())
        e.increment = inc.toDouble();
    e.values = text(o, "values", where);
    e.allowEdit = flag(o, "allowedit", where);
    e.vscroll = flag(o, "vscroll", where);
    e.dataObject = text(o, "dataobject", where);
    e.displayColumn = text(o, "displaycolumn", where);
    e.dataColumn = text(o, "datacolumn", where);
    e.percentWidth = integer(o, "percentwidth", where, 100);
    e.lines = integer(o, "lines", where);
    // The three names are checked for being given, not for existing: the object they refer to is a
    // separate one that is not loaded here.
    if (e.kind == DwEditStyle::Kind::DropDownDataWindow
        && (e.dataObject.isEmpty() || e.displayColumn.isEmpty() || e.dataColumn.isEmpty()))
        fail(where, QStringLiteral("a dddw needs \"dataobject\", \"displaycolumn\" and \"datacolumn\""));
    if (e.kind == DwEditStyle::Kind::EditMask && e.mask.isEmpty())
        fail(where, QStringLiteral("an editmask needs its \"mask\""));
    return e;
}

void readPen(const QJsonValue &v, DwObjectDef &obj, const QString &where)
{
    // Without a pen, the object keeps the pen fields it was made with; a pen that leaves out its
    // width gets 1.
    if (v.isUndefined() || v.isNull())
        return;
    const QJsonObject o = objectAt(v, where);
    checkKeys(o, {"color", "width", "style"}, where);
    obj.penColor = color(o.value(QLatin1String("color")), where);
    obj.penWidth = integer(o, "width", where, 1);
    obj.penStyle = integer(o, "style", where);
}

// Its colour and hatch report the object as the place of a mistake, not the brush.
void readBrush(const QJsonValue &v, DwObjectDef &obj, const QString &where)
{
    if (v.isUndefined() || v.isNull())
        return;
    const QJsonObject o = objectAt(v, where + QStringLiteral(".brush"));
    checkKeys(o, {"color", "hatch"}, where + QStringLiteral(".brush"));
    obj.brushColor = color(o.value(QLatin1String("color")), where);
    obj.brushHatch = integer(o, "hatch", where, 6);
}

// What every kind of band object has: place, size, visibility, tag, colours, font, alignment, border.
void readPlacement(const QJsonObject &o, DwObjectDef &d, const QString &where)
{
    // Absent numbers read as 0. Negative ones are let through here: bandObject() tests the size
    // once the kind's own reader has run, and readBand() tests the place against the band.
    d.x = integer(o, "x", where);
    d.y = integer(o, "y", where);
    d.width = integer(o, "width", where);
    d.height = integer(o, "height", where);
    d.visible = flag(o, "visible", where, true);
    d.tag = text(o, "tag", where);
    // Tells an absent tag from an empty one, since both leave `tag` empty. The key alone decides,
    // so "tag": null also counts as having a tag.
    d.hasTag = o.contains(QLatin1String("tag"));
    d.color = color(o.value(QLatin1String("color")), where);
    const QJsonValue bg = o.value(QLatin1String("background"));
    // The background has two forms. As an object it names its own mode, with 2 when that is left
    // out; as a bare colour, the mode has to be derived from the colour.
    if (bg.isObject()) {
        const QJsonObject b = bg.toObject();
        checkKeys(b, {"mode", "color"}, where + QStringLiteral(".background"));
        d.backgroundMode = integer(b, "mode", where, 2);
        d.background = color(b.value(QLatin1String("color")), where);
    } else {
        d.background = color(bg, where);
        // The value 536870912 gives mode 1 and other colours give mode 2. Without a colour the
        // mode stays as the object was made.
        if (d.background.set)
            d.backgroundMode = d.background.value == 536870912 ? 1 : 2;
    }
    d.font = font(o.value(QLatin1String("font")), where + QStringLiteral(".font"));
    d.align = text(o, "align", where, QStringLiteral("left"));
    if (d.align != u"left" && d.align != u"center" && d.align != u"right" && d.align != u"justify")
        fail(where, QStringLiteral("\"align\" is left, center or right"));
    d.border = integer(o, "border", where);
}

void readTextObject(const QJsonObject &o, DwObjectDef &d, const QString &where)
{
    d.text = text(o, "text", where);
}

void readColumnObject(const QJsonObject &o, DwObjectDef &d, const QString &where)
{
    d.column = text(o, "column", where);
    // An object may leave out "column" when it bears the column's own name: an object "price" then
    // shows the column "price". This must be filled in before checkObjectNames() looks the column
    // up.
    if (d.column.isEmpty())
        d.column = d.name;
    d.format = text(o, "format", where);
}

void readComputeObject(const QJsonObject &o, DwObjectDef &d, const QString &where)
{
    d.expression = text(o, "expression", where);
    // Only a blank expression is caught here; the text is stored as it stands, without being
    // parsed.
    if (d.expression.trimmed().isEmpty())
        fail(where, QStringLiteral("a computed field needs its \"expression\""));
    d.format = text(o, "format", where);
}

void readRectangleObject(const QJsonObject &o, DwObjectDef &d, const QString &where)
{
    readPen(o.value(QLatin1String("pen")), d, where + QStringLiteral(".pen"));
    readBrush(o.value(QLatin1String("brush")), d, where);
}

// A line is given by its two ends; its place and size are the box around them.
void readLineObject(const QJsonObject &o, DwObjectDef &d, const QString &where)
{
    d.x1 = integer(o, "x1", where);
    d.y1 = integer(o, "y1", where);
    d.x2 = integer(o, "x2", where);
    d.y2 = integer(o, "y2", where);
    // readPlacement() has already stored the line's "x", "y", "width" and "height"; these values
    // replace them, so such keys have no effect on a line. Ends at (50, 10) and (20, 10) give x
    // 20, y 10, width 30 and height 0.
    d.x = std::min(d.x1, d.x2);
    d.y = std::min(d.y1, d.y2);
    d.width = std::abs(d.x2 - d.x1);
    d.height = std::abs(d.y2 - d.y1);
    readPen(o.value(QLatin1String("pen")), d, where + QStringLiteral(".pen"));
}

void readPictureObject(const QJsonObject &o, DwObjectDef &d, const QString &where)
{
    d.file = text(o, "file", where);
    d.invert = integer(o, "invert", where);
}

void readGraphObject(const QJsonObject &o, DwObjectDef &d, const QString &)
{
    // The graph's settings are kept as raw JSON, and their keys are not checked here.
    const QJsonValue graph = o.value(QLatin1String("graph"));
    if (graph.isObject())
        d.graph = graph.toObject();
}

// Each kind of band object: the keys it has besides the shared ones, and how they are read.
struct ObjectKind
{
    const char *type;
    std::vector<const char *> keys;
    // Called after readPlacement(), so it may override the shared place and size, as the reader of
    // lines does.
    void (*read)(const QJsonObject &o, DwObjectDef &d, const QString &where);
};

const ObjectKind *objectKind(const QString &type)
{
    // A new kind of object needs just a row here and its reader, because bandObject() takes both
    // the key check and the reading from this table. The table is static, so the pointer returned
    // stays valid after the call.
    static const ObjectKind kinds[] = {
        {"text", {"text"}, readTextObject},
        {"column", {"column", "format"}, readColumnObject},
        {"compute", {"expression", "format"}, readComputeObject},
        {"rectangle", {"pen", "brush"}, readRectangleObject},
        {"line", {"x1", "y1", "x2", "y2", "pen"}, readLineObject},
        {"picture", {"file", "invert"}, readPictureObject},
        {"graph", {"graph"}, readGraphObject},
    };
    for (const ObjectKind &k : kinds)
        if (type == QLatin1String(k.type))
            return &k;
    return nullptr;
}

DwObjectDef bandObject(const QJsonValue &v, const QString &bandName, const QString &where0)
{
    const QJsonObject o = objectAt(v, where0);
    DwObjectDef d;
    d.band = bandName;
    d.type = text(o, "type", where0);
    d.name = text(o, "name", where0);
    // From here on, messages carry the object's name, as in "d_list.bands.detail (price): ...".
    // Mistakes in the type or name texts themselves can only report the band.
    const QString where = where0 + QStringLiteral(" (%1)").arg(d.name);
    if (d.name.isEmpty())
        fail(where, QStringLiteral("an object needs its \"name\""));
    // The kind has to be known before the keys can be checked: "expression" is right in a compute
    // and a mistake in a text.
    const ObjectKind *kind = objectKind(d.type);
    if (!kind)
        fail(where, QStringLiteral("unknown object type \"%1\"").arg(d.type));
    static const char *const shared[] = {"type", "name", "x", "y", "width", "height", "visible", "tag", "color",
                                         "background", "font", "align", "border"};
    for (auto it = o.begin(); it != o.end(); ++it) {
        auto named = [&](const char *k) { return it.key() == QLatin1String(k); };
        if (std::none_of(std::begin(shared), std::end(shared), named)
            && std::none_of(kind->keys.begin(), kind->keys.end(), named))
            fail(where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }
    readPlacement(o, d, where);
    // Reading the kind's own keys comes second so that they win over the shared placement, and the
    // size is tested after both because either may have set it.
    kind->read(o, d, where);
    if (d.width < 0 || d.height < 0)
        fail(where, QStringLiteral("a negative size"));
    return d;
}

bool validBandName(const QString &name)
{
    // A group's number starts at 1 and has no leading zero: "header.1" and "trailer.12" pass,
    // while "header.0", "header.01" and "detail.1" do not. So each group band has just one
    // spelling, and comparing band names exactly is enough.
    static const QRegularExpression re(QStringLiteral(R"(^(header|detail|summary|footer|(header|trailer)\.[1-9]\d*)$)"));
    return re.match(name).hasMatch();
}

// Gives the group headers one rank and the group trailers another; readBands() then orders bands
// of equal rank by their number.
int bandRank(const QString &name)
{
    if (name == u"header")
        return 0;
    if (name.startsWith(u"header."))
        return 1;
    if (name == u"detail")
        return 2;
    if (name.startsWith(u"trailer."))
        return 3;
    if (name == u"summary")
        return 4;
    // Only "footer" is left here, since readBand() has refused names outside validBandName().
    return 5;
}

void readArguments(const QJsonObject &source, DataObject &obj, const QString &where)
{
    const QJsonValue args = source.value(QLatin1String("arguments"));
    if (!args.isUndefined() && !args.isNull()) {
        if (!args.isArray())
            fail(where, QStringLiteral("\"arguments\" is a list"));
        for (const QJsonValue &a : args.toArray()) {
            const QString w = where + QStringLiteral(".arguments");
            const QJsonObject ao = objectAt(a, w);
            checkKeys(ao, {"name", "type"}, w);
            DwArgument arg;
            arg.name = text(ao, "name", w);
            arg.typeText = text(ao, "type", w);
            if (arg.name.isEmpty() || arg.typeText.isEmpty())
                fail(w, QStringLiteral("an argument needs \"name\" and \"type\""));
            // columnKind() insists on these two, but an argument keeps only its kind. Its type
            // text still follows the column rules, so "char(10)" is accepted and plain "char" is
            // not.
            int width = 0, scale = 0;
            arg.kind = columnKind(arg.typeText, width, scale, w);
            obj.arguments << arg;
        }
    }
}

// Where the rows come from: a query, or the program itself (external).
void readSource(const QJsonObject &root, DataObject &obj, const QString &where)
{
    // The source is required: a missing one is undefined, which objectAt() refuses.
    const QJsonObject source = objectAt(root.value(QLatin1String("source")), where + QStringLiteral(".source"));
    checkKeys(source, {"sql", "external", "arguments"}, where + QStringLiteral(".source"));
    obj.sql = text(source, "sql", where + QStringLiteral(".source"));
    // When "external" is left out it follows from the query: a blank "sql" makes the source
    // external, a filled one does not. The two tests below therefore catch only an explicit flag
    // that contradicts the query.
    obj.external = flag(source, "external", where, obj.sql.trimmed().isEmpty());
    if (obj.external && !obj.sql.trimmed().isEmpty())
        fail(where, QStringLiteral("an external source has no \"sql\""));
    if (!obj.external && obj.sql.trimmed().isEmpty())
        fail(where, QStringLiteral("the source needs its \"sql\""));
    readArguments(source, obj, where);
}

// One column: its type, its database name, whether it is a key or updated, its initial value, format,
// edit style and validation.
DwColumn readColumn(const QJsonValue &cv, const QString &where, bool hasUpdate, std::set<QString> &names)
{
    QString w = where + QStringLiteral(".columns");
    const QJsonObject co = objectAt(cv, w);
    DwColumn c;
    c.name = text(co, "name", w);
    if (c.name.isEmpty())
        fail(w, QStringLiteral("a column needs its \"name\""));
    // Later messages name the column as well as the list, which is why this waits until the name
    // is known to be there.
    w += QStringLiteral(" (%1)").arg(c.name);
    checkKeys(co, {"name", "type", "dbname", "key", "updatable", "initial", "tag", "visible", "tab", "format",
                   "edit", "validationmsg", "validation"},
              w);
    // `names` is shared by all columns of the object. Without this test a second column would load
    // but stay hidden, as columnIndex() stops at the first match.
    if (!names.insert(c.name.toLower()).second)
        fail(w, QStringLiteral("a second column of this name"));
    c.typeText = text(co, "type", w);
    if (c.typeText.isEmpty())
        fail(w, QStringLiteral("a column needs its \"type\""));
    c.kind = columnKind(c.typeText, c.width, c.scale, w);
    c.dbName = text(co, "dbname", w, c.name);
    c.key = flag(co, "key", w);
    // The default depends on the whole object: columns are updatable unless the file says
    // otherwise when there is an "update" object, and not updatable when there is none.
    c.updatable = flag(co, "updatable", w, hasUpdate);
    const QJsonValue init = co.value(QLatin1String("initial"));
    if (!init.isUndefined() && !init.isNull()) {
        // Whatever its JSON type, the initial value is kept as text and is given the column's type
        // only in initialValue(). Thus true becomes "1", and a number is written with 17
        // significant digits, enough to read the same double back.
        c.hasInitial = true;
        if (init.isString())
            c.initial = init.toString();
        else if (init.isDouble())
            c.initial = QString::number(init.toDouble(), 'g', 17);
        else if (init.isBool())
            c.initial = init.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        else
            fail(w, QStringLiteral("\"initial\" is a text or a number"));
    }
    c.tag = text(co, "tag", w);
    c.hasTag = co.contains(QLatin1String("tag"));
    c.visible = flag(co, "visible", w, true);
    c.tab = integer(co, "tab", w);
    c.format = text(co, "format", w, QStringLiteral("[general]"));
    // An empty format written in the file gets past the default of text(), which serves only
    // absent or null keys.
    if (c.format.isEmpty())
        c.format = QStringLiteral("[general]");
    c.edit = editStyle(co.value(QLatin1String("edit")), w + QStringLiteral(".edit"));
    c.validationMsg = text(co, "validationmsg", w);
    c.validation = text(co, "validation", w);
    // Tries the conversion now, so that a misfit stops the load instead of turning up as a null in
    // new rows. initialValue() also gives null for the word "null", which is allowed and so ruled
    // out first: for a long column "null" passes and "abc" fails.
    if (c.hasInitial && c.initialValue().isNull() && c.initial.compare(u"null", Qt::CaseInsensitive) != 0)
        fail(w, QStringLiteral("the initial value \"%1\" does not fit the type").arg(c.initial));
    return c;
}

void readColumns(const QJsonObject &root, DataObject &obj, const QString &where)
{
    const QJsonValue cols = root.value(QLatin1String("columns"));
    if (!cols.isArray())
        fail(where, QStringLiteral("\"columns\" is a list"));
    // Looked up ahead of readUpdate() because the columns need it for their "updatable" default,
    // while readUpdate() itself can run only after the columns exist.
    const bool hasUpdate = root.value(QLatin1String("update")).isObject();
    std::set<QString> names;
    for (const QJsonValue &cv : cols.toArray())
        obj.columns << readColumn(cv, where, hasUpdate, names);
}

// The table an update writes to and the key columns that find its rows.
void readUpdate(const QJsonObject &root, DataObject &obj, const QString &where)
{
    const QJsonValue upd = root.value(QLatin1String("update"));
    if (upd.isObject()) {
        const QString w = where + QStringLiteral(".update");
        const QJsonObject uo = upd.toObject();
        checkKeys(uo, {"table", "keys", "where"}, w);
        obj.updateTable = text(uo, "table", w);
        if (obj.updateTable.isEmpty())
            fail(w, QStringLiteral("\"table\" is missing"));
        // Relies on readSource() having settled `external` already, including the case where it
        // was derived from a blank query.
        if (obj.external)
            fail(w, QStringLiteral("an external source is not updated"));
        obj.updateWhere = text(uo, "where", w, QStringLiteral("keymodified"));
        if (obj.updateWhere != u"key" && obj.updateWhere != u"keymodified")
            fail(w, QStringLiteral("\"where\" is key or keymodified"));
        const QJsonValue keys = uo.value(QLatin1String("keys"));
        // Without a "keys" list, the columns marked "key" serve as keys. An empty list does not
        // fall back to them; it ends in the failure below.
        if (keys.isArray()) {
            for (const QJsonValue &k : keys.toArray())
                obj.updateKeys << k.toString();
        } else if (!keys.isUndefined() && !keys.isNull()) {
            fail(w, QStringLiteral("\"keys\" is a list of column names"));
        } else {
            for (const DwColumn &c : obj.columns)
                if (c.key)
                    obj.updateKeys << c.name;
        }
        if (obj.updateKeys.isEmpty())
            fail(w, QStringLiteral("an update needs key columns"));
        for (const QString &k : obj.updateKeys) {
            // A list entry that is not a text has become "" by now and fails here too, since no
            // column has an empty name.
            const int i = obj.columnIndex(k);
            if (i < 0)
                fail(w, QStringLiteral("no column \"%1\"").arg(k));
            // Marks listed keys on their columns as well, so code that looks only at the column's
            // flag sees them. A column marked "key" but left out of a given list keeps its mark
            // without entering updateKeys.
            obj.columns[i].key = true;
        }
    } else if (!upd.isUndefined() && !upd.isNull()) {
        fail(where, QStringLiteral("\"update\" is an object or null"));
    }
}

// Suppressed repeating values (grid).
void readSuppress(const QJsonObject &root, DataObject &obj, const QString &where)
{
    const QJsonValue sup = root.value(QLatin1String("suppress"));
    if (sup.isArray()) {
        for (const QJsonValue &s : sup.toArray()) {
            if (obj.columnIndex(s.toString()) < 0)
                fail(where + QStringLiteral(".suppress"), QStringLiteral("no column \"%1\"").arg(s.toString()));
            // Stored as the file spells it, which may differ in case from the column's name; later
            // comparisons must ignore case, as columnIndex() does.
            obj.suppress << s.toString();
        }
    } else if (!sup.isUndefined()) {
        // Null is refused here, unlike for "update" and "groups"; to suppress nothing, the file
        // leaves the key out or gives an empty list.
        fail(where, QStringLiteral("\"suppress\" is a list of column names"));
    }
}

void readGroups(const QJsonObject &root, DataObject &obj, const QString &where)
{
    const QJsonValue groups = root.value(QLatin1String("groups"));
    if (groups.isArray()) {
        for (const QJsonValue &gv : groups.toArray()) {
            const QString w = where + QStringLiteral(".groups");
            const QJsonObject go = objectAt(gv, w);
            checkKeys(go, {"by", "expression", "newpage", "resetpagecount"}, w);
            DwGroup g;
            if (go.value(QLatin1String("by")).isArray()) {
                for (const QJsonValue &b : go.value(QLatin1String("by")).toArray()) {
                    if (obj.columnIndex(b.toString()) < 0)
                        fail(w, QStringLiteral("no column \"%1\"").arg(b.toString()));
                    g.by << b.toString();
                }
            }
            g.expression = text(go, "expression", w);
            // The two sides are equal when both are missing and when both are given, so this one
            // test demands exactly one of them.
            if (g.by.isEmpty() == g.expression.isEmpty())
                fail(w, QStringLiteral("a group has either \"by\" or \"expression\""));
            obj.groups << g;
        }
    } else if (!groups.isUndefined() && !groups.isNull()) {
        fail(where, QStringLiteral("\"groups\" is a list"));
    }
}

DwBand readBand(const QString &bandName, const QJsonValue &v, const DataObject &obj, const QString &where)
{
    const QString w = where + QStringLiteral(".bands.") + bandName;
    if (!validBandName(bandName))
        fail(w, QStringLiteral("unknown band"));
    // With two groups "trailer.2" passes and "trailer.3" fails. A number of 0 needs no test,
    // because validBandName() has refused it.
    if (bandName.contains(u'.') && bandName.section(u'.', 1).toInt() > obj.groups.size())
        fail(w, QStringLiteral("no such group"));
    const QJsonObject band = objectAt(v, w);
    checkKeys(band, {"height", "color", "objects"}, w);
    DwBand b;
    b.name = bandName;
    b.height = integer(band, "height", w);
    if (b.height < 0)
        fail(w, QStringLiteral("a negative height"));
    b.color = color(band.value(QLatin1String("color")), w);
    const QJsonValue objs = band.value(QLatin1String("objects"));
    // A missing key means a band without objects, as toArray() then gives an empty list, but an
    // explicit null is a mistake.
    if (!objs.isUndefined() && !objs.isArray())
        fail(w, QStringLiteral("\"objects\" is a list"));
    for (const QJsonValue &ov : objs.toArray()) {
        DwObjectDef d = bandObject(ov, bandName, w);
        // An object that starts outside its band could never be seen: a mistake in the file.
        // One that only runs past the band's bottom is clipped when drawn.
        if (d.x < 0 || d.y < 0 || d.y >= b.height)
            fail(w + QStringLiteral(" (%1)").arg(d.name), QStringLiteral("the object lies outside its band"));
        b.objects << d;
    }
    return b;
}

// The bands in drawing order, each with its objects.
void readBands(const QJsonObject &root, DataObject &obj, const QString &where)
{
    const QJsonValue bands = root.value(QLatin1String("bands"));
    if (bands.isUndefined() || bands.isNull())
        return;
    const QJsonObject bo = objectAt(bands, where + QStringLiteral(".bands"));
    for (auto it = bo.begin(); it != bo.end(); ++it)
        obj.bands << readBand(it.key(), it.value(), obj, where);
    // QJsonObject yields its keys sorted by name, so the order in the file is lost and drawing
    // order has to come from the names. "header.10" arrives before "header.2", and comparing the
    // numbers puts it after. Trailers run upwards by number too. Names without a dot have an empty
    // second section, which counts as 0.
    std::stable_sort(obj.bands.begin(), obj.bands.end(), [](const DwBand &a, const DwBand &b) {
        const int ra = bandRank(a.name), rb = bandRank(b.name);
        if (ra != rb)
            return ra < rb;
        return a.name.section(u'.', 1).toInt() < b.name.section(u'.', 1).toInt();
    });
}

// Names are unique over every band, and column objects name real columns.
void checkObjectNames(const DataObject &obj, const QString &where)
{
    std::set<QString> objectNames;
    for (const DwBand &b : obj.bands)
        for (const DwObjectDef &d : b.objects) {
            // One set serves all bands, because object() searches them all by name alone and would
            // never reach a second object of the same name.
            if (!objectNames.insert(d.name.toLower()).second)
                fail(where, QStringLiteral("a second object named \"%1\"").arg(d.name));
            // Only possible once all columns are read; `column` is never empty here, as
            // readColumnObject() falls back to the object's name.
            if (d.type == u"column" && obj.columnIndex(d.column) < 0)
                fail(where, QStringLiteral("the object \"%1\" shows no column \"%2\"").arg(d.name, d.column));
        }
}

std::shared_ptr<DataObject> parseObject(const QByteArray &json)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError)
        fail({}, QStringLiteral("not valid JSON at offset %1: %2").arg(pe.offset).arg(pe.errorString()));
    if (!doc.isObject())
        fail({}, QStringLiteral("the file must hold one object"));
    const QJsonObject root = doc.object();
    // The object's name is not read yet, so a mistake among the outermost keys is reported without
    // a place. The inner objects check their own keys in their readers.
    checkKeys(root, {"name", "presentation", "source", "update", "sort", "color", "units", "columns", "groups",
                     "bands", "graph", "suppress", "comment"},
              {});
    auto obj = std::make_shared<DataObject>();
    obj->name = text(root, "name", {});
    if (obj->name.isEmpty())
        fail({}, QStringLiteral("\"name\" is missing"));
    const QString where = obj->name;
    obj->presentation = text(root, "presentation", where, QStringLiteral("freeform"));
    if (obj->presentation != u"freeform" && obj->presentation != u"grid" && obj->presentation != u"graph"
        && obj->presentation != u"tabular")
        fail(where, QStringLiteral("unknown presentation \"%1\"").arg(obj->presentation));
    const QString units = text(root, "units", where, QStringLiteral("pbunits"));
    if (units != u"pbunits")
        fail(where, QStringLiteral("the only units are \"pbunits\""));

    readSource(root, *obj, where);
    // An absent "color" is replaced by an empty object, because objectAt() would refuse an
    // undefined value. The background inside is then undefined in turn and gives an unset colour.
    // The keys can be checked afterwards, once the value is known to be an object or absent.
    obj->background = color(objectAt(root.value(QLatin1String("color")).isUndefined()
                                         ? QJsonValue(QJsonObject())
                                         : root.value(QLatin1String("color")),
                                     where + QStringLiteral(".color"))
                                .value(QLatin1String("background")),
                            where + QStringLiteral(".color"));
    checkKeys(root.value(QLatin1String("color")).toObject(), {"background"}, where + QStringLiteral(".color"));
    obj->sort = text(root, "sort", where);
    if (root.contains(QLatin1String("graph")))
        obj->graph = objectAt(root.value(QLatin1String("graph")), where + QStringLiteral(".graph"));

    // The order matters. Ahead of readColumns(), the update, suppress and group readers would find
    // none of the columns they name; ahead of readGroups(), readBands() would refuse each band
    // that belongs to a group. The check of object names needs all the bands at once.
    readColumns(root, *obj, where);
    readUpdate(root, *obj, where);
    readSuppress(root, *obj, where);
    readGroups(root, *obj, where);
    readBands(root, *obj, where);
    checkObjectNames(*obj, where);
    return obj;
}

// Filled by load() under the requested name. The objects are held as const, so an entry cannot be
// changed through the cache after parsing.
QHash<QString, std::shared_ptr<const DataObject>> &cache()
{
    static QHash<QString, std::shared_ptr<const DataObject>> c;
    return c;
}

// Column and object names are compared without case, which is why the checks for duplicates lower
// them first. Band names are compared exactly, since only their lower-case forms can be loaded.
bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString DwEditStyle::styleName() const
{
    switch (kind) {
    case Kind::Edit: return QStringLiteral("edit");
    case Kind::EditMask: return QStringLiteral("editmask");
    case Kind::DropDownList: return QStringLiteral("ddlb");
    case Kind::DropDownDataWindow: return QStringLiteral("dddw");
    case Kind::CheckBox: return QStringLiteral("checkbox");
    }
    return QStringLiteral("edit");
}

// Entries are separated by "/", and a tab splits each into its pair. "A\t1/B" gives (A, 1) and (B,
// B): an entry without a tab stands for both halves. Empty entries are skipped, so a closing "/"
// adds nothing. Neither half can contain a "/" itself.
QList<std::pair<QString, QString>> DwEditStyle::codeTable() const
{
    QList<std::pair<QString, QString>> out;
    for (const QString &entry : values.split(u'/', Qt::SkipEmptyParts)) {
        const qsizetype tab = entry.indexOf(u'\t');
        if (tab < 0)
            out.append({entry, entry});
        else
            out.append({entry.left(tab), entry.mid(tab + 1)});
    }
    return out;
}

QString DwColumn::dbColumn() const
{
    // The part after the last dot: "customers.id" gives "id", and a name without a dot comes back
    // whole.
    return dbName.section(QLatin1Char('.'), -1);
}

// Null stands for three cases: no initial value, the word "null", and a text that does not fit the
// type. readColumn() uses this to turn down the third case, so a form accepted here is also what a
// file may contain.
Value DwColumn::initialValue() const
{
    if (!hasInitial || initial.compare(u"null", Qt::CaseInsensitive) == 0)
        return {};
    const QString t = initial.trimmed();
    const bool today = t.compare(u"today", Qt::CaseInsensitive) == 0;
    const bool now = t.compare(u"now", Qt::CaseInsensitive) == 0;
    switch (kind) {
    // Text is taken as written, untrimmed, and the words "today" and "now" have no special meaning
    // for it.
    case ColumnKind::Char:
        return Value(initial);
    case ColumnKind::Decimal: {
        const auto d = Decimal::parse(t);
        // Brought to the places the column declares, so that the initial value has no more digits
        // than its type allows.
        return d ? Value(d->rounded(scale)) : Value();
    }
    case ColumnKind::Long: {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        return ok ? Value(std::int64_t(n)) : Value();
    }
    case ColumnKind::Number: {
        bool ok = false;
        const double n = t.toDouble(&ok);
        return ok ? Value(n) : Value();
    }
    case ColumnKind::Date: {
        // A date has no time of day, so both words mean the current day.
        if (today || now)
            return Value(Today());
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? Value(d) : Value();
    }
    case ColumnKind::DateTime: {
        // The clock is read once for both parts. Reading date and time separately around midnight
        // could pair the old day with the new time.
        const QDateTime cur = CurrentDateTime();
        if (today)
            return Value(QDateTime(cur.date(), QTime(0, 0)));
        // Building the time from hour, minute and second drops the milliseconds, which matches the
        // whole seconds of the text form below.
        if (now)
            return Value(QDateTime(cur.date(), QTime(cur.time().hour(), cur.time().minute(), cur.time().second())));
        QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A date alone is accepted as well and means midnight: "2020-05-01" gives 2020-05-01
        // 00:00:00.
        if (!d.isValid()) {
            const QDate day = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
            if (day.isValid())
                d = QDateTime(day, QTime(0, 0));
        }
        return d.isValid() ? Value(d) : Value();
    }
    case ColumnKind::Time: {
        if (now) {
            const QTime cur = Now();
            return Value(QTime(cur.hour(), cur.minute(), cur.second()));
        }
        // "today" is not a time, so it ends up here, fails to parse and gives null.
        const QTime tm = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        return tm.isValid() ? Value(tm) : Value();
    }
    }
    return {};
}

std::shared_ptr<DataObject> DataObject::fromJson(const QByteArray &json, QString *error)
{
    try {
        return parseObject(json);
    } catch (const LoadError &e) {
        // `error` may be null and is written only on failure, so a caller has to judge success by
        // the returned pointer.
        if (error)
            *error = e.text;
        return nullptr;
    }
}

std::shared_ptr<DataObject> DataObject::loadFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return nullptr;
    }
    // A text of its own, so that the path can be put in front of the message and the caller may
    // still pass no `error`.
    QString e;
    auto obj = fromJson(f.readAll(), &e);
    if (!obj && error)
        *error = QStringLiteral("%1: %2").arg(path, e);
    return obj;
}

std::shared_ptr<DataObject> DataObject::load(const QString &name, QString *error)
{
    // The files are resources and never change while the program runs: parse each once.
    auto it = cache().constFind(name);
    if (it == cache().constEnd()) {
        // A failed load leaves nothing in the cache, so the next call with this name tries the
        // file again.
        auto obj = loadFile(QStringLiteral(":/dataobjects/%1.json").arg(name), error);
        if (!obj)
            return nullptr;
        // The name inside the file must equal the requested one, case included. Otherwise the
        // cache would hold an object under a name that differs from its own.
        if (obj->name != name) {
            if (error)
                *error = QStringLiteral("%1.json names the object \"%2\"").arg(name, obj->name);
            return nullptr;
        }
        it = cache().insert(name, obj);
    }
    // The iterator leads to the shared pointer and that to the object, hence the two stars.
    // Callers get a new copy, so changing it leaves the cached object and other callers' copies as
    // they were; its Qt lists share their data until one side writes.
    return std::make_shared<DataObject>(**it);
}

// Positions count from 0, and -1 means there is no such column; the readers above rely on that for
// their name checks.
int DataObject::columnIndex(QStringView n) const
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (sameName(columns[i].name, n))
            return int(i);
    return -1;
}

// The pointer leads into `columns` and is good only until that list changes or the object goes
// away.
const DwColumn *DataObject::column(QStringView n) const
{
    const int i = columnIndex(n);
    return i < 0 ? nullptr : &columns[i];
}

const DwBand *DataObject::band(QStringView n) const
{
    for (const DwBand &b : bands)
        if (b.name == n)
            return &b;
    return nullptr;
}

DwBand *DataObject::band(QStringView n)
{
    // Mutable iteration, so that a list shared with another copy is detached first.
    for (DwBand &b : bands)
        if (b.name == n)
            return &b;
    return nullptr;
}

// Names are unique over all bands once a file is loaded, so the first match is the only one and
// the order of the bands does not matter.
const DwObjectDef *DataObject::object(QStringView n) const
{
    for (const DwBand &b : bands)
        for (const DwObjectDef &d : b.objects)
            if (sameName(d.name, n))
                return &d;
    return nullptr;
}

DwObjectDef *DataObject::object(QStringView n)
{
    // Both loops take non-const references on purpose: going through them detaches first the list
    // of bands and then each band's objects, so a change made through the result cannot reach
    // another copy. The pointer is lost when objects or bands are added or removed.
    for (DwBand &b : bands)
        for (DwObjectDef &d : b.objects)
            if (sameName(d.name, n))
                return &d;
    return nullptr;
}

} // namespace rt
