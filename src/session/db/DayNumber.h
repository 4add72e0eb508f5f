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

inline QDateTime fromDayNumber(double dayNumber) {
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

// The calendar day of a day number (its whole part).
inline QDate dateOfDayNumber(double dayNumber) {
    return dayNumberEpoch().addDays(static_cast<qint64>(std::floor(dayNumber)));
}

} // namespace db
