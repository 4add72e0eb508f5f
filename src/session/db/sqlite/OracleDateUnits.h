#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace db::sqlite {

// What TRUNC and ROUND of a date keep, named by one of Oracle's format elements ('MM', 'YYYY',
// 'IW', 'HH24', ...).
enum class DateUnit {
    Century,
    Year,
    IsoYear,
    Quarter,
    Month,
    YearWeek,  // WW: weeks starting on the weekday of 1 January
    IsoWeek,   // IW: weeks starting on Monday
    MonthWeek, // W: weeks starting on the weekday of the month's first day
    WeekStart, // DAY, DY, D: weeks starting on Sunday
    Day,
    Hour,
    Minute,
};

// The unit of a format element (any case), or empty with Oracle's message in error: a date
// element that names no unit (SS, AM) is a bad precision specifier, anything else too many.
std::optional<DateUnit> dateUnit(const QString& element, const char** error);

// A moment as a day of the calendar and the milliseconds since its midnight.
struct Moment {
    QDate date;
    int msecs = 0;
};

// The moment the unit containing `moment` starts.
Moment truncatedMoment(const Moment& moment, DateUnit unit);

// The start of the unit containing `moment`, or of the next one from the point where Oracle rounds
// up (1 July for a year, the 16th for a month, noon for a day, ...).
Moment roundedMoment(const Moment& moment, DateUnit unit);

} // namespace db::sqlite
