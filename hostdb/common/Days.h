#pragma once

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace hostdb::common {

// Day numbers: whole days since 30/12/1899, the time of day as the fraction, local time. This is
// how every date is stored in a host database.
inline const QDate& dayEpoch() {
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

inline double dayNumber(const QDate& date) {
    return static_cast<double>(dayEpoch().daysTo(date));
}

inline double dayNumber(const QDateTime& dateTime) {
    return dayNumber(dateTime.date()) + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

inline QDate dateOfDayNumber(double day) {
    return dayEpoch().addDays(static_cast<qint64>(std::floor(day)));
}

inline QDateTime dateTimeOfDayNumber(double day) {
    const double whole = std::floor(day);
    auto ms = static_cast<qint64>(std::llround((day - whole) * 86400000.0));
    QDate date = dayEpoch().addDays(static_cast<qint64>(whole));
    if (ms >= 86400000) {
        date = date.addDays(1);
        ms = 0;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

} // namespace hostdb::common
