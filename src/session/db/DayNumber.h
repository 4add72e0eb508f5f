#pragma once

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace db {

// Dates travel as day numbers: whole days since 30/12/1899, the time of day as the fraction, in
// local time, as the workstation clock gives it. The database layer binds and reads dates this
// way, and the embedded host database stores them so; this header is the one definition both use.

inline const QDate& dayNumberEpoch() {
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

inline double toDayNumber(const QDate& date) {
    return static_cast<double>(dayNumberEpoch().daysTo(date));
}

inline double toDayNumber(const QDateTime& dateTime) {
    return toDayNumber(dateTime.date()) + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

// The day numbers of 01/01/0001 and 31/12/9999, the dates the server's calendar takes.
constexpr double kFirstDayNumber = -693593;
constexpr double kLastDayNumber = 2958465;

inline bool isDayNumberInRange(double dayNumber) {
    return dayNumber >= kFirstDayNumber && dayNumber < kLastDayNumber + 1;
}

// An invalid QDateTime when the day number falls outside the calendar (or is not finite).
inline QDateTime fromDayNumber(double dayNumber) {
    if (!isDayNumberInRange(dayNumber)) {
        return {};
    }
    const double whole = std::floor(dayNumber);
    // Round to the millisecond so that 0.5 day reads back as 12:00:00.000, not 11:59:59.999.
    auto ms = static_cast<qint64>(std::llround((dayNumber - whole) * 86400000.0));
    QDate date = dayNumberEpoch().addDays(static_cast<qint64>(whole));
    if (ms >= 86400000) {
        date = date.addDays(1);
        ms = 0;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

// The calendar day of a day number (its whole part); an invalid QDate outside the calendar.
inline QDate dateOfDayNumber(double dayNumber) {
    if (!isDayNumberInRange(dayNumber)) {
        return {};
    }
    return dayNumberEpoch().addDays(static_cast<qint64>(std::floor(dayNumber)));
}

} // namespace db
