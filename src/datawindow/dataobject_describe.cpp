// Describe and Modify over a data object's definition: the platform's property names, answered as text.

#include "datawindow/dataobject.h"
#include "datawindow/expression.h"

#include <QStringList>

#include <cmath>

namespace rt {

namespace {

// Answers whatever cannot be answered: an unknown object or property, a column number out of
// range, an open quote or a blank request. It differs from "?", which stands for a known property
// without a value.
const QString Missing = QStringLiteral("!");
const QString NoValue = QStringLiteral("?");

QString yesNo(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

// Keeps "known but empty" apart from "unknown": an empty tag is answered as "?", while a property
// that no branch takes ends as "!".
QString orNoValue(const QString &s)
{
    return s.isEmpty() ? NoValue : s;
}

// An unset colour answers "0", the same text as a colour set to 0. An expression is given back
// bare, without the fixed value that setColor stored beside it.
QString colorText(const DwColor &c)
{
    if (!c.set)
        return QStringLiteral("0");
    if (c.isExpression())
        return c.expression;
    return QString::number(c.value);
}

// The numbers are the positions in the names table of setObjectProperty, so the two must change
// together. Text that is not listed counts as left, "0".
QString alignText(const QString &align)
{
    if (align == u"right")
        return QStringLiteral("1");
    if (align == u"center")
        return QStringLiteral("2");
    if (align == u"justify")
        return QStringLiteral("3");
    return QStringLiteral("0");
}

// Splits a request into its parts at blanks that are not inside quotes.
QStringList splitRequest(QStringView request, bool *ok)
{
    QStringList parts;
    QString cur;
    // A null character means outside quotes. Otherwise it holds the quote that opened the string,
    // so the other kind of quote inside it is plain text.
    QChar quote;
    *ok = true;
    for (qsizetype i = 0; i < request.size(); ++i) {
        const QChar c = request[i];
        if (!quote.isNull()) {
            cur += c;
            // The tilde and the character after it are copied together, so an escaped quote does
            // not end the string: t.text='a~' b' stays one part. The escape is kept here and
            // undone later by UnquoteModifyValue.
            if (c == u'~' && i + 1 < request.size()) {
                cur += request[++i];
                continue;
            }
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            cur += c;
        } else if (c.isSpace()) {
            // Several blanks in a row, or blanks at the start, give no empty parts.
            if (!cur.isEmpty())
                parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The string was still open at the end. The parts gathered so far are returned all the same,
    // so callers must look at ok first.
    if (!quote.isNull())
        *ok = false;
    if (!cur.isEmpty())
        parts << cur;
    return parts;
}

// Generic properties come first, then those of one object type, and what no branch takes falls
// through to "!". p must already be in lower case, since the comparisons are exact. col is set
// when columnProperty hands over the object that shows a column, and null for other objects.
QString objectProperty(const DataObject &obj, const DwObjectDef &d, const DwColumn *col, const QString &p)
{
    if (p == u"name")
        return d.name;
    if (p == u"type")
        return d.type;
    if (p == u"band")
        return d.band;
    // For a line, x and y mean its first point, as they do in setObjectProperty.
    if (p == u"x")
        return QString::number(d.type == u"line" ? d.x1 : d.x);
    if (p == u"y")
        return QString::number(d.type == u"line" ? d.y1 : d.y);
    if (p == u"width")
        return QString::number(d.width);
    if (p == u"height")
        return QString::number(d.height);
    if (d.type == u"line") {
        if (p == u"x1")
            return QString::number(d.x1);
        if (p == u"y1")
            return QString::number(d.y1);
        if (p == u"x2")
            return QString::number(d.x2);
        if (p == u"y2")
            return QString::number(d.y2);
    }
    if (p == u"visible")
        return d.visible ? QStringLiteral("1") : QStringLiteral("0");
    // The tag of a column belongs to the column, and columnProperty has answered it before it
    // comes here.
    if (p == u"tag" && !col)
        return orNoValue(d.tag);
    if (p == u"color")
        return colorText(d.color);
    if (p == u"background.color")
        return colorText(d.background);
    // A stored 2 is answered as 0, anything else as 1. setObjectProperty does the reverse: a
    // request for 0 is stored as 2 and so reads as 0 again.
    if (p == u"background.mode")
        return QString::number(d.backgroundMode == 1 ? 1 : (d.backgroundMode == 2 ? 0 : 1));
    if (p == u"font.face")
        return orNoValue(d.font.face);
    // The size is kept positive and answered negative: a Modify with font.height=-10 stores 10,
    // and Describe answers "-10".
    if (p == u"font.height")
        return QString::number(-d.font.size);
    if (p == u"font.weight")
        return QString::number(d.font.weight);
    if (p == u"font.italic")
        return d.font.italic ? QStringLiteral("1") : QStringLiteral("0");
    if (p == u"font.underline")
        return d.font.underline ? QStringLiteral("1") : QStringLiteral("0");
    if (p == u"font.charset")
        return QString::number(d.font.charset);
    if (p == u"alignment")
        return alignText(d.align);
    if (p == u"border")
        return QString::number(d.border);
    if (d.type == u"text" && p == u"text")
        return d.text;
    if (d.type == u"compute") {
        if (p == u"expression")
            return d.expression;
        if (p == u"format")
            return d.format.isEmpty() ? QStringLiteral("[general]") : d.format;
    }
    if (d.type == u"picture" && p == u"filename")
        return orNoValue(d.file);
    (void)obj;
    return Missing;
}

// Asks three sources in turn: the column itself, its edit style, then the object that shows it.
// index counts from 0 and is not checked here, because describeOne has done so.
QString columnProperty(const DataObject &obj, int index, const QString &p)
{
    const DwColumn &c = obj.columns[index];
    const DwEditStyle &e = c.edit;
    if (p == u"name")
        return c.name;
    // Column numbers count from 1 in requests and answers, from 0 inside.
    if (p == u"id")
        return QString::number(index + 1);
    if (p == u"coltype")
        return c.typeText;
    if (p == u"dbname")
        return c.dbName;
    if (p == u"key")
        return yesNo(c.key);
    if (p == u"update")
        return yesNo(c.updatable);
    if (p == u"tag")
        return orNoValue(c.tag);
    if (p == u"tabsequence")
        return QString::number(c.tab);
    if (p == u"protect")
        return QStringLiteral("0");
    if (p == u"format")
        return c.format;
    if (p == u"initial")
        return c.hasInitial ? c.initial : NoValue;
    if (p == u"validationmsg")
        return orNoValue(c.validationMsg);
    if (p == u"validation")
        return orNoValue(c.validation);
    if (p == u"edit.style")
        return e.styleName();
    if (p == u"values")
        return orNoValue(e.values);
    // Each of these groups answers for its own edit style. Asking an edit mask column for
    // edit.limit therefore passes all the groups and ends as "!".
    if (e.kind == DwEditStyle::Kind::Edit) {
        if (p == u"edit.limit")
            return QString::number(e.limit);
        if (p == u"edit.password")
            return yesNo(e.password);
        if (p == u"edit.autoselect")
            return yesNo(e.autoSelect);
        if (p == u"edit.displayonly")
            return yesNo(e.displayOnly);
        if (p == u"edit.required")
            return yesNo(e.required);
        if (p == u"edit.case")
            return e.caseMode;
    }
    if (e.kind == DwEditStyle::Kind::EditMask) {
        if (p == u"editmask.mask")
            return e.mask;
        if (p == u"editmask.spin")
            return yesNo(e.spin);
        if (p == u"editmask.spinrange")
            return e.rangeMin ? QStringLiteral("%1~~%2").arg(*e.rangeMin).arg(*e.rangeMax) : NoValue;
        if (p == u"editmask.required")
            return yesNo(e.required);
    }
    if (e.kind == DwEditStyle::Kind::DropDownList) {
        if (p == u"ddlb.allowedit")
            return yesNo(e.allowEdit);
        if (p == u"ddlb.limit")
            return QString::number(e.limit);
        if (p == u"ddlb.vscrollbar")
            return yesNo(e.vscroll);
    }
    if (e.kind == DwEditStyle::Kind::DropDownDataWindow) {
        if (p == u"dddw.name")
            return e.dataObject;
        if (p == u"dddw.displaycolumn")
            return e.displayColumn;
        if (p == u"dddw.datacolumn")
            return e.dataColumn;
        if (p == u"dddw.percentwidth")
            return QString::number(e.percentWidth);
        if (p == u"dddw.allowedit")
            return yesNo(e.allowEdit);
        if (p == u"dddw.limit")
            return QString::number(e.limit);
        if (p == u"dddw.vscrollbar")
            return yesNo(e.vscroll);
        if (p == u"dddw.lines")
            return QString::number(e.lines);
    }
    // Layout properties come from the column's object in the detail band, when it has one.
    const DwObjectDef *d = obj.object(c.name);
    // The object may carry another name than its column, or the name may belong to something else,
    // such as a text. Then the first object bound to this column is taken; the !d test keeps later
    // matches from replacing it.
    if (!d || d->type != u"column") {
        d = nullptr;
        for (const DwBand &b : obj.bands)
            for (const DwObjectDef &o : b.objects)
                if (!d && o.type == u"column" && o.column.compare(c.name, Qt::CaseInsensitive) == 0)
                    d = &o;
    }
    if (p == u"type")
        return QStringLiteral("column");
    // A hidden column answers "0" whatever its object says. A visible column with an object leaves
    // the answer to that object.
    if (p == u"visible" && (!d || !c.visible))
        return c.visible ? QStringLiteral("1") : QStringLiteral("0");
    // A column that is not laid out still has a position and size, all 0. Other layout properties
    // are unknown for it.
    if (!d)
        return p == u"x" || p == u"y" || p == u"width" || p == u"height" ? QStringLiteral("0") : Missing;
    return objectProperty(obj, *d, &c, p);
}

// A band that is not defined counts as one of height 0 and colour 0, not as an error.
QString bandProperty(const DataObject &obj, const QString &band, const QString &p)
{
    const DwBand *b = obj.band(band);
    if (p == u"height")
        return QString::number(b ? b->height : 0);
    if (p == u"color")
        return b ? colorText(b->color) : QStringLiteral("0");
    return Missing;
}

// Decides by the form of the item: "datawindow." properties first, then "#n" for a column number,
// then a name. Properties are compared in lower case, while the name is looked up as written.
QString describeOne(const DataObject &obj, const QString &item)
{
    const QString lower = item.toLower();
    if (lower.startsWith(u"datawindow.")) {
        const QString p = lower.mid(11);
        if (p == u"column.count")
            return QString::number(obj.columns.size());
        if (p == u"table.select")
            return orNoValue(obj.sql);
        if (p == u"table.updatetable")
            return orNoValue(obj.updateTable);
        if (p == u"table.sort")
            return orNoValue(obj.sort);
        if (p == u"color")
            return colorText(obj.background);
        if (p == u"processing")
            return obj.presentation == u"grid" ? QStringLiteral("1")
                                               : (obj.presentation == u"graph" ? QStringLiteral("3")
                                                                               : QStringLiteral("0"));
        if (p == u"table.arguments") {
            QStringList parts;
            // One line for each argument, with a tab between name and type. No arguments at all
            // give "?".
            for (const DwArgument &a : obj.arguments)
                parts << a.name + u'\t' + a.typeText;
            return orNoValue(parts.join(u'\n'));
        }
        for (const char *band : {"header", "detail", "summary", "footer"}) {
            const QString prefix = QLatin1String(band) + u'.';
            if (p.startsWith(prefix))
                return bandProperty(obj, QLatin1String(band), p.mid(prefix.size()));
        }
        for (const char *kind : {"header.", "trailer."}) {
            if (p.startsWith(QLatin1String(kind))) {
                const QString rest = p.mid(qstrlen(kind));
                const QString level = rest.section(u'.', 0, 0);
                // The level is part of the band's name: trailer.2.height asks the band "trailer.2"
                // for its height.
                return bandProperty(obj, QLatin1String(kind) + level, rest.section(u'.', 1));
            }
        }
        return Missing;
    }
    const qsizetype dot = item.indexOf(u'.');
    // At least one character must stand before the dot, so both "x" and ".x" give "!".
    if (dot <= 0)
        return Missing;
    const QString name = item.left(dot);
    const QString p = lower.mid(dot + 1);
    if (name.startsWith(u'#')) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        // With three columns, #1 to #3 are valid, while #0, #4 and #a give "!".
        if (!ok || n < 1 || n > obj.columns.size())
            return Missing;
        return columnProperty(obj, n - 1, p);
    }
    const int ci = obj.columnIndex(name);
    const DwObjectDef *d = obj.object(name);
    // A column and an object may share a name. If the object is itself a column object, the column
    // answers and uses it for the layout; a text or another kind of object answers for itself.
    if (ci >= 0 && (!d || d->type == u"column"))
        return columnProperty(obj, ci, p);
    if (!d)
        return Missing;
    return objectProperty(obj, *d, nullptr, p);
}

// Accepts decimals and rounds them, halves away from zero: "12.5" gives 13. The limit of 1e9 keeps
// the result within an int. out is left alone on failure.
bool toInt(const QString &v, int &out)
{
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::abs(d) > 1e9)
        return false;
    out = int(std::lround(d));
    return true;
}

bool setColor(DwColor &c, const QString &v)
{
    // "default~texpression" sets an expression; a plain number a fixed colour.
    const qsizetype tab = v.indexOf(u'\t');
    bool ok = false;
    const qint64 n = v.trimmed().toLongLong(&ok);
    // The tab is what UnquoteModifyValue makes of "~t". With the value 0, a tab and "if(a > 1,
    // 255, 0)" in quotes, the expression is stored without its quotes and 0 as the fixed value.
    if (tab >= 0) {
        QString expr = v.mid(tab + 1).trimmed();
        if (expr.size() >= 2 && (expr.front() == u'"' || expr.front() == u'\'') && expr.back() == expr.front())
            expr = expr.mid(1, expr.size() - 2);
        c.set = true;
        c.expression = expr;
        // Text that is not a number, such as "default", gives 0 here and is no error.
        c.value = v.left(tab).trimmed().toLongLong();
        // An empty expression is refused although c has been changed by now. modify works on a
        // copy and drops it after an error.
        return !expr.isEmpty();
    }
    if (!ok)
        return false;
    c.set = true;
    c.value = n;
    // A fixed colour must remove an earlier expression, which colorText would otherwise keep
    // answering.
    c.expression.clear();
    return true;
}

// "" when set, an error text otherwise.
QString setObjectProperty(DwObjectDef &d, const QString &p, const QString &v)
{
    int n = 0;
    // Parsed once for all the numeric properties. A text property ignores the outcome, so a
    // failure here is not yet an error.
    const bool isNumber = toInt(v, n);
    auto number = [&](int &target) {
        if (!isNumber)
            return QStringLiteral("invalid value");
        target = n;
        return QString();
    };
    if (p == u"x") {
        if (d.type == u"line")
            return number(d.x1);
        return number(d.x);
    }
    if (p == u"y") {
        if (d.type == u"line")
            return number(d.y1);
        return number(d.y);
    }
    if (p == u"width")
        return number(d.width);
    if (p == u"height")
        return number(d.height);
    if (p == u"x1")
        return number(d.x1);
    if (p == u"y1")
        return number(d.y1);
    if (p == u"x2")
        return number(d.x2);
    if (p == u"y2")
        return number(d.y2);
    if (p == u"border")
        return number(d.border);
    if (p == u"visible") {
        // Everything but "0", "no" and "false" shows the object, an empty value included.
        d.visible = v.trimmed() != u"0" && v.trimmed().compare(u"no", Qt::CaseInsensitive) != 0
                    && v.trimmed().compare(u"false", Qt::CaseInsensitive) != 0;
        return {};
    }
    if (p == u"tag") {
        d.tag = v;
        d.hasTag = true;
        return {};
    }
    if (p == u"color")
        return setColor(d.color, v) ? QString() : QStringLiteral("invalid value");
    if (p == u"background.color")
        return setColor(d.background, v) ? QString() : QStringLiteral("invalid value");
    if (p == u"background.mode")
        return isNumber ? (d.backgroundMode = (n == 1 ? 1 : 2), QString()) : QStringLiteral("invalid value");
    if (p == u"font.face") {
        d.font.face = v;
        return {};
    }
    // The sign is dropped here and put back by objectProperty.
    if (p == u"font.height")
        return isNumber ? (d.font.size = std::abs(n), QString()) : QStringLiteral("invalid value");
    if (p == u"font.weight")
        return number(d.font.weight);
    if (p == u"alignment") {
        // The index is the alignment number that alignText answers, so the order matters: 2 is
        // center.
        static const char *names[] = {"left", "right", "center", "justify"};
        if (!isNumber || n < 0 || n > 3)
            return QStringLiteral("invalid value");
        d.align = QLatin1String(names[n]);
        return {};
    }
    if (d.type == u"text" && p == u"text") {
        d.text = v;
        return {};
    }
    if (d.type == u"compute" && p == u"expression") {
        d.expression = v;
        return {};
    }
    if ((d.type == u"compute" || d.type == u"column") && p == u"format") {
        d.format = v;
        return {};
    }
    if (d.type == u"picture" && p == u"filename") {
        d.file = v;
        return {};
    }
    return QStringLiteral("unknown property");
}

// Tries the column's own properties first and passes the rest to the first object bound to the
// column. index counts from 0 and must be valid. As in setObjectProperty, an empty result means
// success.
QString setColumnProperty(DataObject &obj, int index, const QString &p, const QString &v)
{
    DwColumn &c = obj.columns[index];
    int n = 0;
    const bool isNumber = toInt(v, n);
    if (p == u"values") {
        c.edit.values = v;
        return {};
    }
    if (p == u"tag") {
        c.tag = v;
        c.hasTag = true;
        return {};
    }
    if (p == u"format") {
        c.format = v.isEmpty() ? QStringLiteral("[general]") : v;
        return {};
    }
    if (p == u"tabsequence")
        return isNumber ? (c.tab = n, QString()) : QStringLiteral("invalid value");
    // The three edit styles share one stored limit, so any of the names sets it, whatever style
    // the column has.
    if (p == u"edit.limit" || p == u"ddlb.limit" || p == u"dddw.limit")
        return isNumber && n >= 0 ? (c.edit.limit = n, QString()) : QStringLiteral("invalid value");
    if (p == u"editmask.mask") {
        c.edit.mask = v;
        return {};
    }
    if (p == u"validationmsg") {
        c.validationMsg = v;
        return {};
    }
    if (p == u"initial") {
        c.hasInitial = true;
        c.initial = v;
        return {};
    }
    if (p == u"visible") {
        c.visible = v.trimmed() != u"0";
        // fall through to the object as well
    }
    for (DwBand &b : obj.bands)
        for (DwObjectDef &o : b.objects)
            if (o.type == u"column" && o.column.compare(c.name, Qt::CaseInsensitive) == 0)
                return setObjectProperty(o, p, v);
    // The visible flag was already stored in the column, so a column without an object still
    // succeeds. For other properties there was nothing to set.
    return p == u"visible" ? QString() : QStringLiteral("unknown property");
}

} // namespace

// Gives one line for each item, in the order asked, so an unknown item costs a "!" on its own line
// and not the whole answer. An open quote or a blank request gives a single "!".
QString DataObject::describe(QStringView request) const
{
    bool ok = true;
    const QStringList items = splitRequest(request, &ok);
    if (!ok || items.isEmpty())
        return Missing;
    QStringList answers;
    for (const QString &item : items)
        answers << describeOne(*this, item);
    return answers.join(u'\n');
}

// Returns an empty text on success and the first error otherwise. A blank request has no items and
// succeeds without a change.
QString DataObject::modify(QStringView request)
{
    bool ok = true;
    const QStringList items = splitRequest(request, &ok);
    if (!ok)
        return QStringLiteral("Line 1 Column %1: unterminated string.").arg(request.size());
    // Check every assignment before applying any, so that a bad request changes nothing.
    DataObject copy = *this;
    // Counts from 1 and assumes one blank between items: in "a.x=1 b.y=2" the first item takes 5
    // characters, so the second is reported at column 7.
    int column = 1;
    for (const QString &item : items) {
        const qsizetype eq = item.indexOf(u'=');
        const qsizetype dot = item.indexOf(u'.');
        QString value;
        // The dot must come before the equals sign, so the dot in "a=1.5" does not pass for a
        // property separator.
        if (eq <= 0 || dot <= 0 || dot > eq || !UnquoteModifyValue(item.mid(eq + 1), value))
            return QStringLiteral("Line 1 Column %1: incorrect syntax.").arg(column);
        const QString name = item.left(dot);
        const QString p = item.mid(dot + 1, eq - dot - 1).toLower();
        QString err;
        if (name.compare(u"datawindow", Qt::CaseInsensitive) == 0) {
            int n = 0;
            if ((p.endsWith(u".height")) && toInt(value, n) && n >= 0) {
                // Cuts off ".height", 7 characters: "detail.height" leaves the band name "detail".
                const QString bandName = p.left(p.size() - 7);
                DwBand *b = copy.band(bandName);
                if (!b) {
                    DwBand nb;
                    nb.name = bandName;
                    copy.bands << nb;
                    // Taken after the append, because appending may move the list's elements.
                    b = &copy.bands.back();
                }
                b->height = n;
            } else if (p == u"color") {
                if (!setColor(copy.background, value))
                    err = QStringLiteral("invalid value");
            } else if (p == u"table.sort") {
                copy.sort = value;
            } else {
                err = QStringLiteral("unknown property");
            }
        } else {
            int ci = -1;
            if (name.startsWith(u'#')) {
                bool isNum = false;
                ci = name.mid(1).toInt(&isNum) - 1;
                if (!isNum || ci < 0 || ci >= copy.columns.size())
                    return QStringLiteral("Line 1 Column %1: unknown object name.").arg(column);
            } else {
                ci = copy.columnIndex(name);
            }
            DwObjectDef *d = name.startsWith(u'#') ? nullptr : copy.object(name);
            // The same choice between column and object as in describeOne, so that Modify changes
            // what Describe answers for.
            if (ci >= 0 && (!d || d->type == u"column"))
                err = setColumnProperty(copy, ci, p, value);
            else if (d)
                err = setObjectProperty(*d, p, value);
            else
                return QStringLiteral("Line 1 Column %1: unknown object name.").arg(column);
        }
        if (!err.isEmpty())
            return QStringLiteral("Line 1 Column %1: %2.").arg(column).arg(err);
        column += int(item.size()) + 1;
    }
    *this = std::move(copy);
    return {};
}

// An unquoted value is taken as it stands, tildes included. A quoted one must end exactly at its
// closing quote, or the result is false. Escapes are undone in one pass: ~t, ~n and ~r become
// control characters, and any other character stands for itself, so ~' gives ' and ~~ gives ~.
bool UnquoteModifyValue(const QString &raw, QString &out)
{
    out.clear();
    if (raw.isEmpty() || (raw.front() != u'\'' && raw.front() != u'"')) {
        out = raw;
        return true;
    }
    const QChar quote = raw.front();
    for (qsizetype i = 1; i < raw.size(); ++i) {
        QChar c = raw[i];
        if (c == quote)
            return i + 1 == raw.size();
        if (c == u'~' && i + 1 < raw.size()) {
            c = raw[++i];
            if (c == u't')
                c = u'\t';
            else if (c == u'n')
                c = u'\n';
            else if (c == u'r')
                c = u'\r';
        }
        out += c;
    }
    return false;
}

// setObject calls this for each column; the type decides which field of an ExprCell the evaluator
// reads.
ExprType exprTypeOf(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Char: return ExprType::Text;
    case ColumnKind::Decimal: return ExprType::Decimal;
    case ColumnKind::Long: return ExprType::Long;
    case ColumnKind::Number: return ExprType::Double;
    case ColumnKind::Date: return ExprType::Date;
    case ColumnKind::DateTime: return ExprType::DateTime;
    case ColumnKind::Time: return ExprType::Time;
    }
    return ExprType::Text;
}

} // namespace rt
