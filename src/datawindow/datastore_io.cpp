// Moving rows between a data store and the database: value conversion, Retrieve and Update.

#include "datawindow/datastore.h"

#include "datawindow/datastore_p.h"
#include "platform/format.h"
#include "platform/functions.h"
#include "platform/transaction.h"
#include "platform/utf8.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>

namespace rt {

using dsdetail::Arena;
using dsdetail::Cell;
using dsdetail::MaxAmount;
using dsdetail::MaxAmountDouble;
using dsdetail::MsPerDay;
using dsdetail::parseDateTime;
using dsdetail::Row;

namespace {

// Reads exactly n characters with no sign or blank allowed; the caller must know that they exist.
// The −1 for a non-digit falls outside every range the callers test, so they need no separate
// check for it.
int digits(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "yyyy-mm-dd" (or with / or .) at the start of `t`; the Julian day, or false.
bool parseDate(std::string_view t, std::int64_t &jd, std::size_t &used)
{
    // The length is tested first because the fixed offsets below index straight into `t`. The
    // second separator must equal the first: "2024/01/02" passes, "2024-01/02" does not.
    if (t.size() < 10 || (t[4] != '-' && t[4] != '/' && t[4] != '.') || t[7] != t[4])
        return false;
    const int y = digits(t.data(), 4), m = digits(t.data() + 5, 2), d = digits(t.data() + 8, 2);
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // Checks the day against the real month length: 2023-02-29 fails as 29 > 28, 2024-02-29
    // passes, and 1900 is not a leap year while 2000 is.
    if (d > monthDays[m - 1] + (m == 2 && leap ? 1 : 0))
        return false;
    jd = julianDayFromCivil(y, m, d);
    // Tells the caller where the date ends; anything after it is left for the caller to accept or
    // refuse.
    used = 10;
    return true;
}

// "hh:mm[:ss[.fff]]"; milliseconds since midnight, or false.
bool parseTime(std::string_view t, std::int64_t &ms)
{
    if (t.size() < 5 || t[2] != ':')
        return false;
    const int h = digits(t.data(), 2), mi = digits(t.data() + 3, 2);
    int s = 0, frac = 0;
    std::size_t pos = 5;
    // Seconds are taken only when both digits are there. For "12:30:4" pos stays at 5, the check
    // for leftovers below meets ':' and the text is refused.
    if (t.size() >= 8 && t[5] == ':') {
        s = digits(t.data() + 6, 2);
        pos = 8;
        if (t.size() > 8 && t[8] == '.') {
            int scale = 100;
            pos = 9;
            // Each digit weighs a tenth of the one before, and from the fourth on scale is 0, so
            // further digits are accepted but cut: ".25" gives 200 + 50 = 250 and ".1239" gives
            // 123.
            while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
                frac += (t[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
        }
    }
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    // Trailing blanks are allowed; any other leftover makes the whole text invalid.
    while (pos < t.size() && t[pos] == ' ')
        ++pos;
    if (pos != t.size())
        return false;
    // For "12:30:45.25": (12 * 60 + 30) * 60 + 45 = 45045 seconds, so 45045250 ms.
    ms = ((std::int64_t(h) * 60 + mi) * 60 + s) * 1000 + frac;
    return true;
}

} // namespace

namespace dsdetail {

// The form the program itself stores, "yyyy-mm-dd hh:mm:ss", read without the general scan: a list
// of a million advertisements reads a million of them. False when `t` is not in that very form.
static bool parseStoredDateTime(std::string_view t, std::int64_t &jd, std::int64_t &ms, DayMemo *memo)
{
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return false;
    // The subtraction is unsigned, so a character below '0' wraps round to a huge number and the
    // single test "> 9" catches both sides.
    const auto digit = [&](std::size_t i) { return unsigned(t[i]) - unsigned('0'); };
    for (std::size_t i : {11, 12, 14, 15, 17, 18})
        if (digit(i) > 9)
            return false;
    const int h = int(digit(11) * 10 + digit(12)), mi = int(digit(14) * 10 + digit(15)), s = int(digit(17) * 10 + digit(18));
    if (h > 23 || mi > 59 || s > 59)
        return false;
    ms = ((std::int64_t(h) * 60 + mi) * 60 + s) * 1000;
    // Rows often repeat the day of the row before. When the ten date characters equal the
    // remembered ones, that date has already passed the checks below, so its day number is taken
    // over and digits and calendar are not looked at again. A negative jd marks a memo that holds
    // nothing yet.
    if (memo && memo->jd >= 0 && std::memcmp(memo->text, t.data(), 10) == 0) {
        jd = memo->jd;
        return true;
    }
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (digit(i) > 9)
            return false;
    const int y = int(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3));
    const int m = int(digit(5) * 10 + digit(6)), d = int(digit(8) * 10 + digit(9));
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > monthDays[m - 1] + (m == 2 && leap ? 1 : 0))
        return false;
    jd = julianDayFromCivil(y, m, d);
    // Stored only after the date has proved valid, because a later hit on the memo skips the
    // validation.
    if (memo) {
        std::memcpy(memo->text, t.data(), 10);
        memo->jd = jd;
    }
    return true;
}

// What `out` holds depends on the kind: a Julian day for Date, day * MsPerDay + milliseconds for
// DateTime, milliseconds since midnight for Time. The quick form is tried first; a text it refuses
// goes through the general scan, which also takes '/' or '.' as separator, 'T' before the time,
// surrounding blanks, and a missing time or seconds.
bool parseDateTime(std::string_view t, ColumnKind kind, std::int64_t &out, DayMemo *memo)
{
    if (std::int64_t jd = 0, ms = 0; kind != ColumnKind::Time && parseStoredDateTime(t, jd, ms, memo)) {
        out = kind == ColumnKind::Date ? jd : jd * MsPerDay + ms;
        return true;
    }
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    if (kind == ColumnKind::Time) {
        std::int64_t jd = 0;
        std::size_t used = 0;
        if (parseDate(t, jd, used)) {   // a date-time given to a time column: its time
            t.remove_prefix(used);
            // A date without a time counts as midnight.
            if (t.empty()) {
                out = 0;
                return true;
            }
            t.remove_prefix(1);
        }
        return parseTime(t, out);
    }
    std::int64_t jd = 0;
    std::size_t used = 0;
    if (!parseDate(t, jd, used))
        return false;
    std::int64_t ms = 0;
    if (t.size() > used) {
        // Blanks at the end were trimmed above, so a character here must introduce a time:
        // "2024-01-02T" alone fails, since parseTime refuses an empty text.
        if (t[used] != ' ' && t[used] != 'T')
            return false;
        if (!parseTime(t.substr(used + 1), ms))
            return false;
    }
    // For a Date column the time has been checked but is dropped, so "2024-01-02 25:00" is refused
    // rather than read as the day.
    out = kind == ColumnKind::Date ? jd : jd * MsPerDay + ms;
    return true;
}

// A date as another program may have stored it counts only in the program's own form: yyyy-mm-dd,
// then nothing or a time after ' ' or 'T'.
bool readDateTime(std::string_view t, ColumnKind kind, std::int64_t &out, DayMemo *memo)
{
    // Stricter than parseDateTime: "2024/01/02" or a date with blanks around it is accepted when
    // typed but refused when read here. The length test must stay first, as it guards the
    // indexing. Time values go through unrestricted.
    if (kind != ColumnKind::Time
        && (t.size() < 10 || t[4] != '-' || t[7] != '-' || t.front() == ' ' || t.back() == ' '))
        return false;
    return parseDateTime(t, kind, out, memo);
}

} // namespace dsdetail

namespace {

// Plain decimal text ("-12.5") into raw four-place units.
bool parseDecimal(std::string_view t, std::int64_t &raw)
{
    const QString s = QString::fromUtf8(t.data(), qsizetype(t.size())).trimmed();
    const auto d = Decimal::parse(s);
    if (!d)
        return false;
    raw = d->raw();
    return true;
}


// Names cannot be bound as parameters, so they go into the SQL text as quoted identifiers; an
// inner quote is doubled, so a"b becomes "a""b" and cannot end the name early.
QString quoteIdent(const QString &name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

} // namespace

// Turns a value into the cell form of column c. False means the column cannot take the value, and
// `cell` must then not be used, as it may be partly written. A null value succeeds with `null`
// set. Texts are copied into the arena `a`, so the cell is good only as long as that arena keeps
// its contents.
bool DataStore::Impl::toCell(const Value &v, int c, Cell &cell, bool &null, Arena &a) const
{
    const dsdetail::ColInfo &ci = cols[std::size_t(c)];
    null = false;
    // Must be cleared even for a null: asStored reads a null cell with a positive i as a reference
    // to a kept database value, so a leftover number here would bring back an old value on Update.
    cell.i = 0;
    if (v.isNull()) {
        null = true;
        return true;
    }
    const bool isText = v.kind() == Value::Kind::Text;
    QByteArray utf8;
    if (isText)
        utf8 = v.text().toUtf8();
    // A view of `utf8` as it is now. The Char case may refill `utf8` for non-text values, but it
    // does not use `t`.
    const std::string_view t(utf8.constData(), std::size_t(utf8.size()));
    switch (ci.kind) {
    // Numbers, dates and times are written out as text, a date-time without its milliseconds; a
    // Bool is refused. An empty text stays an empty text here, whereas the other column kinds turn
    // a blank text into null.
    case ColumnKind::Char: {
        QString text;
        switch (v.kind()) {
        case Value::Kind::Text: break;
        case Value::Kind::Long: text = QString::number(v.toLong()); break;
        case Value::Kind::Decimal: text = v.toDecimal().toGeneralString(); break;
        case Value::Kind::Double: text = QString::number(v.toDouble(), 'g', 15); break;
        case Value::Kind::Date: text = v.date().toString(QStringLiteral("yyyy-MM-dd")); break;
        case Value::Kind::DateTime: text = v.dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); break;
        case Value::Kind::Time: text = v.time().toString(QStringLiteral("HH:mm:ss")); break;
        case Value::Kind::Bool: return false;
        case Value::Kind::Null: break;
        }
        if (!isText) {
            utf8 = text.toUtf8();
        }
        cell.s = a.text(utf8.constData(), std::size_t(utf8.size()));
        return true;
    }
    case ColumnKind::Decimal: {
        if (v.isNumber()) {
            // Written as a negated "<=" so that NaN, for which every comparison is false, is
            // refused too. The range is tested before toDecimal() so that the scaled 64-bit amount
            // cannot overflow.
            if (v.kind() == Value::Kind::Double && !(std::abs(v.toDouble()) <= MaxAmountDouble))
                return false;
            if (v.kind() == Value::Kind::Long && (v.toLong() < -MaxAmount || v.toLong() > MaxAmount))
                return false;
            // Held in four-place units after rounding to the column's own scale: with scale 2,
            // 12.346 becomes 12.35 and is kept as 123500.
            cell.i = v.toDecimal().rounded(ci.scale).raw();
            return true;
        }
        if (isText) {
            if (v.text().trimmed().isEmpty()) {
                null = true;
                return true;
            }
            std::int64_t raw = 0;
            if (!parseDecimal(t, raw))
                return false;
            cell.i = Decimal::fromRaw(raw).rounded(ci.scale).raw();
            return true;
        }
        return false;
    }
    case ColumnKind::Long: {
        // A long is 32 bits wide.
        auto fits = [&cell](std::int64_t n) {
            // Written before the range is known; 2147483648 leaves its value in the cell but
            // returns false, and the caller drops the cell.
            cell.i = n;
            return n >= INT32_MIN && n <= INT32_MAX;
        };
        if (v.kind() == Value::Kind::Long)
            return fits(v.toLong());
        // Rounds to a whole number first, then takes the units off: 12.6 has raw 126000, is
        // rounded to 130000 and gives 13. Dividing alone would give 12.
        if (v.kind() == Value::Kind::Decimal)
            return fits(v.toDecimal().rounded(0).raw() / Decimal::One);
        if (v.kind() == Value::Kind::Double) {
            // llround has no defined result outside 64 bits, so NaN, infinities and anything near
            // 2^63 (about 9.22e18) are stopped before it; fits() then narrows to 32 bits.
            if (!std::isfinite(v.toDouble()) || std::abs(v.toDouble()) > 9.2e18)
                return false;
            return fits(std::llround(v.toDouble()));
        }
        if (isText) {
            if (v.text().trimmed().isEmpty()) {
                null = true;
                return true;
            }
            bool ok = false;
            // Only a whole number is accepted: "12.0" is refused although the Decimal value 12.0
            // is taken.
            const qlonglong n = v.text().trimmed().toLongLong(&ok);
            return ok && fits(n);
        }
        return false;
    }
    case ColumnKind::Number: {
        if (v.isNumber()) {
            cell.d = v.toDouble();
            return true;
        }
        if (isText) {
            if (v.text().trimmed().isEmpty()) {
                null = true;
                return true;
            }
            bool ok = false;
            cell.d = v.text().trimmed().toDouble(&ok);
            return ok;
        }
        return false;
    }
    case ColumnKind::Date:
    case ColumnKind::DateTime:
    case ColumnKind::Time: {
        if (isText) {
            if (v.text().trimmed().isEmpty()) {
                null = true;
                return true;
            }
            return parseDateTime(t, ci.kind, cell.i);
        }
        // A date has no time of day to give, so a Time column refuses it; a DateTime column takes
        // it as midnight of that day.
        if (v.kind() == Value::Kind::Date) {
            if (!v.date().isValid() || ci.kind == ColumnKind::Time)
                return false;
            cell.i = ci.kind == ColumnKind::Date ? v.date().toJulianDay() : v.date().toJulianDay() * MsPerDay;
            return true;
        }
        if (v.kind() == Value::Kind::DateTime) {
            const QDateTime dt = v.dateTime();
            if (!dt.isValid())
                return false;
            // Day and time are taken as the QDateTime shows them, with no conversion between time
            // zones.
            const std::int64_t ms = dt.time().msecsSinceStartOfDay();
            if (ci.kind == ColumnKind::Date)
                cell.i = dt.date().toJulianDay();
            else if (ci.kind == ColumnKind::DateTime)
                cell.i = dt.date().toJulianDay() * MsPerDay + ms;
            else
                cell.i = ms;
            return true;
        }
        // The reverse case: a time alone names no day, so only a Time column takes it.
        if (v.kind() == Value::Kind::Time) {
            if (ci.kind != ColumnKind::Time || !v.time().isValid())
                return false;
            cell.i = v.time().msecsSinceStartOfDay();
            return true;
        }
        return false;
    }
    }
    return false;
}

void DataStore::Impl::StoredDeleter::operator()(sqlite3_value *v) const
{
    sqlite3_value_free(v);
}

// Finds the database's own value for a cell whose column form does not stand for it fully, so that
// Update compares with and writes exactly what was read. The result is null when the cell speaks
// for itself; otherwise the pointer stays owned by `stored`.
sqlite3_value *DataStore::Impl::asStored(const Cell &cell, bool null, int c) const
{
    if (stored.empty())
        return nullptr;
    // Texts are looked up by address, not by content. A text entered later lies at another
    // address, so it is not taken for the stored value even if it reads the same.
    if (cols[std::size_t(c)].kind == ColumnKind::Char) {
        const auto it = null ? storedTexts.end() : storedTexts.find(cell.s);
        return it == storedTexts.end() ? nullptr : stored[it->second].get();
    }
    // For the other kinds a null cell carries the reference in i, counted from 1: null with i = 3
    // stands for stored[2], null with i = 0 is a plain null.
    if (!null || cell.i <= 0 || std::uint64_t(cell.i) > stored.size())
        return nullptr;
    return stored[std::size_t(cell.i - 1)].get();
}

// --- Retrieve ----------------------------------------------------------------------------------------

long DataStore::RetrieveArgs(const QList<Value> &args)
{
    // Each refusal from here to the first step of the statement sets the error and returns with
    // the rows as they were.
    if (!d->object) {
        d->error = QStringLiteral("没有数据对象，无法读取。");
        return -1;
    }
    if (d->object->external) {
        d->error = QStringLiteral("数据对象没有读取数据库的语句。");
        return -1;
    }
    if (!d->trans || !d->trans->IsConnected()) {
        d->error = QStringLiteral("没有连接数据库，无法读取。");
        return -1;
    }
    // Only too few arguments are refused. Extra ones are not bound, but they are kept in readArgs,
    // so IsCurrent needs the same full list to match.
    if (args.size() < d->object->arguments.size()) {
        d->error = QStringLiteral("读取需要 %1 个参数。").arg(d->object->arguments.size());
        return -1;
    }
    sqlite3 *db = d->trans->handle();
    // Taken before the read: a commit that lands during it makes the next mark differ.
    const Transaction::ChangeMark mark = d->trans->changeMark();
    Statement stmt(db, d->object->sql);
    if (!stmt.isValid()) {
        d->error = DatabaseErrorText(db, d->trans->BusyTimeout());
        return -1;
    }
    sqlite3_stmt *st = stmt.get();
    if (sqlite3_column_count(st) != d->ncols) {
        d->error = QStringLiteral("读取语句给出 %1 列，数据对象有 %2 列。")
                       .arg(sqlite3_column_count(st))
                       .arg(d->ncols);
        return -1;
    }
    // Arguments by name (:name) where the SQL names them, else by position.
    for (qsizetype i = 0; i < d->object->arguments.size(); ++i) {
        const DwArgument &a = d->object->arguments[i];
        Value v = args[i];
        if (v.kind() == Value::Kind::Text && a.kind != ColumnKind::Char) {
            // A text given for a typed argument is read as that type.
            const QByteArray u = v.text().toUtf8();
            std::int64_t n = 0;
            // Only date and date-time arguments are converted. A text that does not parse, or one
            // for another kind, is bound as the text it is.
            if ((a.kind == ColumnKind::Date || a.kind == ColumnKind::DateTime)
                && parseDateTime(std::string_view(u.constData(), std::size_t(u.size())), a.kind, n))
                v = a.kind == ColumnKind::Date ? Value(QDate::fromJulianDay(n))
                                               : Value(QDateTime(QDate::fromJulianDay(n / MsPerDay),
                                                                 QTime::fromMSecsSinceStartOfDay(int(n % MsPerDay))));
        } else if (v.kind() == Value::Kind::DateTime && a.kind == ColumnKind::Date) {
            v = Value(v.date());
        }
        const QByteArray name = (u':' + a.name).toUtf8();
        // SQLite gives 0 for a name the statement does not contain; argument i then goes to
        // parameter i + 1, so plain "?" marks work in the order of the definition.
        int index = sqlite3_bind_parameter_index(st, name.constData());
        if (index == 0)
            index = int(i) + 1;
        // An argument beyond the last parameter of the SQL is passed over instead of failing the
        // read.
        if (index <= sqlite3_bind_parameter_count(st))
            stmt.bind(index, v);
    }

    // Rows that hold nothing but what was read can go before the new ones are built, and their
    // storage is reused for them; rows with pending changes stay until the read has succeeded.
    // Rows still exactly as read have nothing pending, and a million of them need not be looked at.
    bool pending = false;
    if (!d->readCurrent) {
        pending = !d->deleted.empty();
        // Any status but NotModified counts, New included: a row just inserted and still empty
        // also survives a failed read.
        for (std::size_t i = 0; i < d->all.size() && !pending; ++i)
            pending = d->all[i]->status != DwItemStatus::NotModified;
    }
    Arena fresh, freshTexts;
    std::vector<Row *> rows;
    std::vector<std::unique_ptr<sqlite3_value, Impl::StoredDeleter>> stored;
    std::unordered_map<const char *, std::size_t> storedTexts;
    // The first step is taken before anything is given up. If the statement fails at once, for
    // example on a locked database, `reuse` is false and the old rows remain.
    int rc = sqlite3_step(st);
    const bool reuse = !pending && (rc == SQLITE_ROW || rc == SQLITE_DONE);
    if (reuse) {
        d->discardUndo();   // its rows are about to be overwritten
        // Moving the vector and then clearing it keeps its capacity for the new rows. The lists of
        // d must be emptied before the arenas are rewound, because their pointers lead into that
        // storage.
        rows = std::move(d->all);
        rows.clear();
        d->all.clear();
        d->view.clear();
        d->filtered.clear();
        d->arena.rewind();
        d->readTexts.rewind();
    } else {
        rows.reserve(d->all.size());
    }
    Arena &arena = reuse ? d->arena : fresh;
    Arena &texts = reuse ? d->readTexts : freshTexts;
    // Gets the result of the step already taken, so the first row is not stepped over. Only
    // SQLITE_DONE at the end means that every row was read.
    rc = dsdetail::readRows(*d, db, st, rc, arena, texts, rows, stored, storedTexts);
    if (rc != SQLITE_DONE) {
        d->error = DatabaseErrorText(db, d->trans->BusyTimeout());
        if (reuse) {
            // The old rows are gone already; what was read of the new ones is not kept either.
            d->arena.rewind();
            d->readTexts.rewind();
            // storedTexts holds positions in `stored` under the addresses of texts just rewound,
            // so the two are cleared together with them.
            d->stored.clear();
            d->storedTexts.clear();
            d->changedRows();
        }
        return -1;
    }
    stmt = Statement();   // no statement stays open after the read

    if (!reuse) {
        d->discardUndo();
        // The old rows lasted until here, so a read that broke off left them and their edits
        // alone. The new Row pointers and text addresses lead into the moved arenas, so moving an
        // Arena must not relocate what it holds.
        d->arena = std::move(fresh);
        d->readTexts = std::move(freshTexts);
    }
    d->stored = std::move(stored);
    d->storedTexts = std::move(storedTexts);
    d->all = std::move(rows);
    d->deleted.clear();
    // The filter runs over every row read, then the sort if one is set; otherwise the order of the
    // SELECT stands. The buffers are rebuilt from the outcome.
    d->applyFilter(d->all);
    if (!d->sortSpec.isEmpty())
        d->sortRows(d->sortSpec);
    d->rebuildBuffers();
    d->error.clear();
    d->retrieveChildren();
    d->changedRows();
    // Noted last, once the rows are filtered, sorted and announced. These three fields are what
    // IsCurrent compares with.
    d->readCurrent = true;
    d->readMark = mark;
    d->readArgs = args;
    // Counts the rows in view only: ten rows read of which the filter passes four give 4.
    return long(d->view.size());
}

// Reads no rows. The tests run from left to right, so the change mark is asked only of a
// transaction that exists and is connected.
bool DataStore::IsCurrent(const QList<Value> &args) const
{
    // A connection that just wrote sees its own writes; the mark covers those too.
    return d->readCurrent && d->object && d->trans && d->trans->IsConnected() && d->readArgs == args
           && d->readMark == d->trans->changeMark();
}

// Filter() is run not only when a filter is set but also when the filter buffer still holds rows:
// after the filter was set to none, those rows have to come back into view, as they would after a
// real read.
long DataStore::RetrieveIfChangedArgs(const QList<Value> &args)
{
    if (!IsCurrent(args))
        return RetrieveArgs(args);
    // The rows are those a read would give; it would apply the filter in force to them, so do that.
    if (d->filter || !d->filtered.empty())
        Filter();
    d->error.clear();
    return long(d->view.size());
}

// --- Update ------------------------------------------------------------------------------------------


namespace {

// Binds cells to consecutive parameters from 1. The order of the bind() calls must therefore
// follow the order of the "?" marks in the SQL, and each execution of a statement needs a new
// Binder.
struct Binder
{
    const DataStore::Impl &d;
    sqlite3_stmt *st;
    int index = 1;

    bool bind(const Cell &cell, bool null, int c)
    {
        int rc;
        const int i = index++;
        // Asked before the null test, because a cell marked null may stand for a stored value that
        // is not null.
        if (sqlite3_value *asStored = d.asStored(cell, null, c))
            return sqlite3_bind_value(st, i, asStored) == SQLITE_OK;
        if (null)
            return sqlite3_bind_null(st, i) == SQLITE_OK;
        switch (d.cols[std::size_t(c)].kind) {
        case ColumnKind::Char: {
            const std::string_view t = dsdetail::textOf(cell.s);
            // SQLITE_STATIC makes SQLite use the row's own bytes without a copy, so the text must
            // stay in place until the statement has been stepped. Update steps right after
            // binding.
            rc = sqlite3_bind_text(st, i, t.data(), int(t.size()), SQLITE_STATIC);
            break;
        }
        // 120000 units are bound as the integer 12, 125000 as the double 12.5.
        case ColumnKind::Decimal:
            // Whole amounts as integers, others as the nearest double: the form SQLite keeps either way.
            if (cell.i % Decimal::One == 0)
                rc = sqlite3_bind_int64(st, i, cell.i / Decimal::One);
            else
                rc = sqlite3_bind_double(st, i, double(cell.i) / double(Decimal::One));
            break;
        case ColumnKind::Long: rc = sqlite3_bind_int64(st, i, cell.i); break;
        case ColumnKind::Number: rc = sqlite3_bind_double(st, i, cell.d); break;
        default: {
            // The stored text form: yyyy-mm-dd, yyyy-mm-dd hh:mm:ss, hh:mm:ss.
            char buf[24];
            // The longest form is 19 characters, which fits the buffer; no terminator is written
            // because the length is passed along.
            char *p = buf;
            auto two = [&p](int v) {
                *p++ = char('0' + v / 10 % 10);
                *p++ = char('0' + v % 10);
            };
            const ColumnKind k = d.cols[std::size_t(c)].kind;
            if (k != ColumnKind::Time) {
                int y = 0, m = 0, dd = 0;
                // A date-time is split by MsPerDay: the quotient is the day, the remainder the
                // time of day. The year goes out as two pairs, 2024 as 20 and 24.
                civilFromJulianDay(k == ColumnKind::Date ? cell.i : cell.i / MsPerDay, y, m, dd);
                two(y / 100);
                two(y % 100);
                *p++ = '-';
                two(m);
                *p++ = '-';
                two(dd);
            }
            if (k != ColumnKind::Date) {
                const std::int64_t ms = k == ColumnKind::Time ? cell.i : cell.i % MsPerDay;
                if (k == ColumnKind::DateTime)
                    *p++ = ' ';
                two(int(ms / 3600000));
                *p++ = ':';
                two(int(ms / 60000 % 60));
                *p++ = ':';
                // Parts of a second are not written: 45045250 ms becomes 12:30:45.
                two(int(ms / 1000 % 60));
            }
            // `buf` ends with this block, so SQLite has to take its own copy, unlike the row texts
            // above.
            rc = sqlite3_bind_text(st, i, buf, int(p - buf), SQLITE_TRANSIENT);
            break;
        }
        }
        return rc == SQLITE_OK;
    }
};

// A comparison with a value as read: null-safe, and tolerant of the forms the database may hold a
// date or an amount in.
QString whereTerm(ColumnKind kind, const QString &col)
{
    // IS is true for two nulls, where "=" would give null and the row would not be found. The date
    // functions bring both sides to one form, so a stored "2024-01-02 00:00:00" matches the day
    // 2024-01-02. Every term has exactly one "?", which the binding relies on.
    switch (kind) {
    case ColumnKind::Date: return QStringLiteral("date(%1) IS date(?)").arg(col);
    case ColumnKind::DateTime: return QStringLiteral("datetime(%1) IS datetime(?)").arg(col);
    case ColumnKind::Time: return QStringLiteral("time(%1) IS time(?)").arg(col);
    case ColumnKind::Decimal: return QStringLiteral("round(%1, 4) IS round(?, 4)").arg(col);
    default: return QStringLiteral("%1 IS ?").arg(col);
    }
}

} // namespace

// Sorts out what is pending, checks it, writes it all inside a savepoint and only then marks the
// rows as unmodified. On any failure the rows keep their values and statuses, so the call can be
// repeated. Committing or rolling back the transaction is left to the caller.
int DataStore::Update()
{
    Impl &s = *d;
    auto failWith = [&](const QString &text) {
        s.error = text;
        if (s.trans)
            s.trans->setError(s.error);
        return -1;
    };
    if (!s.object)
        return failWith(QStringLiteral("没有数据对象，无法保存。"));

    // What is pending: deletes first, then inserts and changes in row order.
    std::vector<Row *> inserts, changes;
    // `all` includes the rows the filter hides, so their changes are written too. Rows with status
    // New were not edited and fall into neither list.
    for (Row *r : s.all) {
        if (r->status == DwItemStatus::NewModified)
            inserts.push_back(r);
        else if (r->status == DwItemStatus::DataModified)
            changes.push_back(r);
    }
    // Nothing pending is a success even for an object without an update table or a store without a
    // connection, so this comes before those checks.
    if (s.deleted.empty() && inserts.empty() && changes.empty())
        return 1;
    if (s.object->updateTable.isEmpty())
        return failWith(QStringLiteral("数据对象 %1 不能保存到数据库。").arg(s.object->name));
    if (!s.trans || !s.trans->IsConnected())
        return failWith(QStringLiteral("没有连接数据库，无法保存。"));

    // A column can be in both lists. A key that is not updatable still serves to find the row but
    // is not written.
    std::vector<int> updCols, keyCols;
    for (int c = 0; c < s.ncols; ++c) {
        if (s.cols[std::size_t(c)].updatable)
            updCols.push_back(c);
        if (s.cols[std::size_t(c)].key)
            keyCols.push_back(c);
    }
    // Unless the object finds rows by their key alone, a row is found by every updatable value as
    // read too, so a row another program changed since is a conflict, never overwritten or deleted.
    const bool whereRead = s.object->updateWhere != u"key";
    // Keys come first, and a key that is also updatable is not added twice: with key id and
    // updatable id, name and price the list is id, name, price; with "key" it is id alone.
    std::vector<int> asRead = keyCols;
    if (whereRead)
        for (int c : updCols)
            if (!s.cols[std::size_t(c)].key)
                asRead.push_back(c);

    // A text wider than its column is refused, never cut.
    auto checkWidth = [&](const Row *r, int c) -> QString {
        const dsdetail::ColInfo &ci = s.cols[std::size_t(c)];
        if (ci.kind != ColumnKind::Char || ci.width <= 0 || s.isNull(r, c))
            return {};
        // Counted as the editor and Len count, so a text the editor took is never refused here.
        const std::size_t bytes = cp936Length(dsdetail::textOf(s.cells(r)[c].s));
        // In code page 936 a Chinese character takes two bytes, so 广告 counts as 4 although its
        // UTF-8 form has 6.
        if (bytes <= std::size_t(ci.width))
            return {};
        return QStringLiteral("“%1”的内容有 %2 字节，超过了这一列的 %3 字节，什么也没有保存。")
            .arg(s.object->columns[c].name)
            .arg(bytes)
            .arg(ci.width);
    };
    // All rows are checked before the first statement runs, so a refusal here has nothing to undo.
    // For changed rows only the changed columns count: a long text that was already in the
    // database does not block saving another column.
    for (const Row *r : inserts)
        for (int c : updCols)
            if (const QString e = checkWidth(r, c); !e.isEmpty())
                return failWith(e);
    for (const Row *r : changes)
        for (int c : updCols)
            if (Impl::bit(s.changed(r), c))
                if (const QString e = checkWidth(r, c); !e.isEmpty())
                    return failWith(e);

    sqlite3 *db = s.trans->handle();
    // Prepared statements belong to one connection; after a reconnect with another handle the
    // cache starts anew.
    if (!s.statements || s.statements->db != db) {
        s.statements = std::make_unique<Impl::StatementCache>();
        s.statements->db = db;
    }
    Impl::StatementCache &cache = *s.statements;
    const QString table = quoteIdent(s.object->updateTable);
    auto dbCol = [&](int c) { return quoteIdent(s.object->columns[c].dbColumn()); };
    auto prepare = [&](Statement &stmt, const QString &sql) {
        // The SQL is compiled only while the slot is empty and is not compared later. A cached
        // statement is therefore right only as long as the table and the column lists it was built
        // from stay the same.
        if (!stmt.isValid())
            stmt = Statement(db, sql);
        return stmt.isValid();   // every parameter is bound again before each step
    };
    auto whereOf = [&](const std::vector<int> &columns) {
        QStringList where;
        for (int c : columns)
            where << whereTerm(s.cols[std::size_t(c)].kind, dbCol(c));
        return where.join(QStringLiteral(" AND "));
    };
    // Walks the columns in the order whereOf wrote its terms; both must be given the same list. It
    // takes the values as read, not the edited ones, so a row whose key was edited is still found
    // under its old key.
    auto bindAsRead = [&](Binder &b, const Row *r, const std::vector<int> &columns) {
        for (int c : columns)
            b.bind(s.originalCells(r)[c], Impl::bit(s.originalNulls(r), c), c);
    };
    const int busyMs = s.trans->BusyTimeout();

    if (!s.trans->BeginWrite())
        return failWith(s.trans->SQLErrText);
    // The savepoint lies inside the write transaction, so a failure can take back this call's work
    // without touching what the caller wrote before.
    if (sqlite3_exec(db, "SAVEPOINT pennadex_update", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failWith(DatabaseErrorText(db, busyMs));
    // One lock of the connection for all the statements, instead of one per call.
    struct MutexHold
    {
        // SQLite's connection mutex is recursive, so the calls below can enter it again on this
        // thread. It is null when the library does not run in serialized mode, and then entering
        // and leaving do nothing. The destructor releases it on every return, after the rows have
        // been updated at the end.
        sqlite3_mutex *m;
        explicit MutexHold(sqlite3 *db) : m(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(m); }
        ~MutexHold() { sqlite3_mutex_leave(m); }
    } hold(db);

    // Keys given out by the database are set aside until everything has succeeded; written into
    // the rows at once, they would remain there after a rollback.
    struct Generated
    {
        Row *row;
        int column;
        std::int64_t value;
    };
    std::vector<Generated> generated;
    QString failure;
    // The row, as the operator knows it: the table and its key as read.
    auto rowName = [&](const Row *r) {
        QStringList keys;
        for (int c : keyCols)
            keys << QStringLiteral("%1 = %2").arg(s.object->columns[c].name,
                                                  String(s.valueOf(s.originalCells(r)[c], Impl::bit(s.originalNulls(r), c), c)));
        return QStringLiteral("%1：%2").arg(s.object->updateTable, keys.join(QStringLiteral("，")));
    };
    // Whether the row is still there under its key as read.
    auto stillThere = [&](const Row *r, bool &there) {
        // Asked only when a statement touched no row, to tell a row that is gone from one that was
        // changed. False means the question itself failed; `there` is set only when the result is
        // true.
        Statement probe(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, whereOf(keyCols)));
        if (!probe.isValid()) {
            failure = DatabaseErrorText(db, busyMs);
            return false;
        }
        Binder b{s, probe.get()};
        bindAsRead(b, r, keyCols);
        const int rc = sqlite3_step(probe.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            failure = DatabaseErrorText(db, busyMs);
            return false;
        }
        there = rc == SQLITE_ROW;
        return true;
    };
    // Steps a statement; `changedRows` is how many rows it touched.
    auto run = [&](sqlite3_stmt *st, int &changedRows) {
        const int rc = sqlite3_step(st);
        // Reset before the result is looked at, so a cached statement is not left half run on any
        // path, which could hold up the rollback or the next use.
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            failure = DatabaseErrorText(db, busyMs);
            return false;
        }
        changedRows = sqlite3_changes(db);
        // More than one row means that the values do not identify a single record; the failure
        // makes the caller's loop stop and everything go back.
        if (changedRows > 1) {
            failure = QStringLiteral("表 %1 中按键值找到了 %2 行，无法确定要保存哪一行，什么也没有保存。")
                          .arg(s.object->updateTable)
                          .arg(changedRows);
            return false;
        }
        return true;
    };
    const QString howOn = QStringLiteral("请按“刷新”或关闭窗口后重新打开，读到最新的内容后再改。");

    bool ok = true;
    // Deletes, found by the values as read. A row already gone counts as deleted; one changed since
    // it was read is not deleted.
    if (!s.deleted.empty()) {
        // Deletes run before inserts, so a key freed by a deleted row can be used again by a new
        // row in the same call.
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, whereOf(asRead));
        for (Row *r : s.deleted) {
            if (!(ok = prepare(cache.remove, sql))) {
                failure = DatabaseErrorText(db, busyMs);
                break;
            }
            Binder b{s, cache.remove.get()};
            bindAsRead(b, r, asRead);
            int n = 0;
            if (!(ok = run(cache.remove.get(), n)))
                break;
            bool there = false;
            // The probe is needed only when other columns took part in the search. With the key
            // alone, zero rows already means that the record is gone.
            if (n == 0 && whereRead && !(ok = stillThere(r, there)))
                break;
            if (n == 0 && there) {
                failure = QStringLiteral("另一个程序在读取之后修改了要删除的记录（%1）。为了不丢掉对方的修改，这次什么也没有删除或保存。")
                              .arg(rowName(r))
                          + howOn;
                ok = false;
                break;
            }
        }
    }
    // Inserts of every updatable column; a key left null is numbered by the database and read back.
    if (ok && !inserts.empty()) {
        QStringList names, marks;
        for (int c : updCols) {
            names << dbCol(c);
            marks << QStringLiteral("?");
        }
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u','));
        // Set only when the key is a single Long column; a key of several columns gives −1.
        // Reading the number back relies on that column being the table's INTEGER PRIMARY KEY,
        // which SQLite fills with the row id when it is null.
        int generatedCol = -1;
        for (int c : keyCols)
            if (s.cols[std::size_t(c)].kind == ColumnKind::Long)
                generatedCol = keyCols.size() == 1 ? c : -1;
        for (Row *r : inserts) {
            if (!(ok = prepare(cache.insert, sql))) {
                failure = DatabaseErrorText(db, busyMs);
                break;
            }
            Binder b{s, cache.insert.get()};
            for (int c : updCols)
                b.bind(s.cells(r)[c], s.isNull(r, c), c);
            int n = 0;
            if (!(ok = run(cache.insert.get(), n)))
                break;
            // Fetched right after its own insert, because the next insert on the connection
            // replaces the value.
            if (generatedCol >= 0 && s.isNull(r, generatedCol))
                generated.push_back({r, generatedCol, sqlite3_last_insert_rowid(db)});
        }
    }
    // Changes: the changed updatable columns, found by the values as read.
    if (ok) {
        for (Row *r : changes) {
            std::vector<int> written;
            for (int c : updCols)
                if (Impl::bit(s.changed(r), c))
                    written.push_back(c);
            // Only columns that are not updatable were changed, so there is nothing to send; the
            // row is still marked as unmodified at the end.
            if (written.empty())
                continue;
            // Rows with the same changed columns share one statement. The −1 is no column number
            // and keeps the lists apart: writing 2 and searching by 0, 1 gives 2, −1, 0, 1, while
            // writing 2, 0 and searching by 1 gives 2, 0, −1, 1.
            std::vector<int> cacheKey = written;
            cacheKey.push_back(-1);
            cacheKey.insert(cacheKey.end(), asRead.begin(), asRead.end());
            Statement &stmt = cache.updates[cacheKey];
            QString sql;
            if (!stmt.isValid()) {
                QStringList sets;
                for (int c : written)
                    sets << dbCol(c) + QStringLiteral(" = ?");
                sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), whereOf(asRead));
            }
            if (!(ok = prepare(stmt, sql))) {
                failure = DatabaseErrorText(db, busyMs);
                break;
            }
            // One Binder serves both parts: with two written columns and three in the search, SET
            // takes parameters 1 and 2 and WHERE takes 3 to 5.
            Binder b{s, stmt.get()};
            for (int c : written)
                b.bind(s.cells(r)[c], s.isNull(r, c), c);
            bindAsRead(b, r, asRead);
            int n = 0;
            if (!(ok = run(stmt.get(), n)))
                break;
            // Unlike a delete, a change to a record that is gone is a failure too, since the
            // operator's edit would be lost without notice. The probe only chooses the message.
            if (n == 0) {
                bool there = false;
                if (!(ok = stillThere(r, there)))
                    break;
                failure = (there ? QStringLiteral("另一个程序在读取之后修改了这条记录（%1）。为了不覆盖对方的修改，这次什么也没有保存。")
                                 : QStringLiteral("另一个程序在读取之后删除了这条记录（%1），这次什么也没有保存。"))
                              .arg(rowName(r))
                          + howOn;
                ok = false;
                break;
            }
        }
    }

    if (!ok) {
        // Undo this call's statements only; a write transaction the caller had open stays as it was.
        sqlite3_exec(db, "ROLLBACK TO pennadex_update", nullptr, nullptr, nullptr);
        // ROLLBACK TO undoes the work but leaves the savepoint open; RELEASE takes it off, so the
        // next Update starts from a clean stack.
        sqlite3_exec(db, "RELEASE pennadex_update", nullptr, nullptr, nullptr);
        return failWith(failure);
    }
    if (sqlite3_exec(db, "RELEASE pennadex_update", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The text is fetched first, because the statements that follow replace the connection's
        // last error.
        const QString e = DatabaseErrorText(db, busyMs);
        sqlite3_exec(db, "ROLLBACK TO pennadex_update", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE pennadex_update", nullptr, nullptr, nullptr);
        return failWith(e);
    }

    // Everything was written: the rows now hold their values as read. Until the transaction commits
    // they can be put back as they were.
    s.keepUndo();
    // Comes after keepUndo(), so that putting the rows back also restores the null key, and the
    // row can be inserted again with a new number.
    for (const Generated &g : generated) {
        s.cells(g.row)[g.column].i = g.value;
        Impl::setBit(s.nulls(g.row), g.column, false);
    }
    for (Row *r : s.all) {
        if (r->status == DwItemStatus::New)
            continue;   // never changed, so never written: still a new row
        // From here on the current cells count as the values as read, which the next Update will
        // search by.
        r->original = nullptr;
        r->status = DwItemStatus::NotModified;
        // One bit per column in words of 8 bytes, hence the factor.
        std::memset(s.changed(r), 0, std::size_t(s.words) * 8);
    }
    s.deleted.clear();
    s.error.clear();
    s.trans->clearError();
    s.changedRows();
    return 1;
}

} // namespace rt
