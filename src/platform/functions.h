#pragma once

// The runtime functions that the windows call by their usual names. Null follows the Qt null of
// each type: a null QString, an invalid QDate/QTime/QDateTime, or an empty std::optional for numbers.
// A function given null gives null.
//
// Text lengths and positions count bytes of code page 936: an ASCII character is one byte, every
// other character two (the euro sign, a single byte there, is one). Positions are 1-based. A length or
// position that falls inside a double-byte character never splits it: a left or middle part stops
// before such a character, a right part or a middle part starting on its second byte begins after it
// (and a middle part then counts its length from there).

#include "platform/value.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace rt {

// ---- code page 936 byte counts ---------------------------------------------------------------
int cp936Width(char32_t codePoint);
int ByteLength(QStringView text);
std::size_t cp936Length(std::string_view utf8);
// The UTF-8 byte offset where the code-page byte position `bytes` (0-based) begins; with
// `roundUp` a position inside a double-byte character moves past it, otherwise before it.
std::size_t utf8OffsetOfCp936(std::string_view utf8, std::size_t bytes, bool roundUp);

// ---- conversion to text ----------------------------------------------------------------------
// The default form: numbers plain, dates yyyy-mm-dd, date-times yyyy-mm-dd hh:mm:ss, times hh:mm:ss.
QString String(const Value &value);
QString String(const Value &value, const QString &format);

// ---- dates and times -------------------------------------------------------------------------
// Date("2011-03-01"), also with "/" or "." and one-digit month or day; anything else is null.
QDate Date(const QString &text);
QDate Date(int year, int month, int day);
QDate Date(const QDateTime &dateTime);
// Time("14:05:09"), "14:05" or "14:05:09.123"; anything else is null.
QTime Time(const QString &text);
QTime Time(int hour, int minute, int second);
QTime Time(const QDateTime &dateTime);
QDateTime DateTime(QDate date, QTime time = QTime(0, 0));
// A date, a blank and a time ("2011-03-01 14:05:09"), or a date alone.
QDateTime DateTime(const QString &text);
bool IsDate(const QString &text);           // a null text is not a date
bool IsTime(const QString &text);
std::optional<int> DayNumber(QDate date);   // 1 = Sunday … 7 = Saturday
std::optional<int> Day(QDate date);
std::optional<int> Month(QDate date);
std::optional<int> Year(QDate date);
QDate Today();
QTime Now();
QDateTime CurrentDateTime();
// Tests fix the clock that Today, Now and the expressions' today()/now() read; an empty function
// restores the real clock.
void setClockForTesting(std::function<QDateTime()> clock);

// ---- numbers from texts ----------------------------------------------------------------------
// Leading and trailing blanks are ignored; a text that does not read as a whole number gives 0.
std::optional<int> Integer(const QString &text);
std::optional<std::int64_t> Long(const QString &text);

// ---- texts -----------------------------------------------------------------------------------
QString Trim(const QString &text);          // blanks (the space character) only
QString Upper(const QString &text);
QString Lower(const QString &text);
std::optional<int> Len(const QString &text);
QString Left(const QString &text, int bytes);
QString Right(const QString &text, int bytes);
QString Mid(const QString &text, int start, int bytes = INT32_MAX);
// The byte position of the first `find` at or after byte position `start`; 0 when none.
std::optional<int> Pos(const QString &text, const QString &find, int start = 1);

// A text as it stands between two `quote` characters in a filter or Find expression: every quote
// character of that kind and every "~" written with a "~" in front.
QString TildeEscape(const QString &text, QChar quote = u'\'');
// The inverse: every "~" followed by a character stands for that character.
QString TildeUnescape(const QString &text);

} // namespace rt
