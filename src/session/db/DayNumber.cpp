#include "DayNumber.h"

#include <cmath>

namespace db {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMillisecondsPerDay = 86400000.0;
} // namespace

double toDayNumber(const QDate& date) {
    return static_cast<double>(kEpoch.daysTo(date));
}

double toDayNumber(const QDateTime& dateTime) {
    const double days = toDayNumber(dateTime.date());
    return days + dateTime.time().msecsSinceStartOfDay() / kMillisecondsPerDay;
}

QDateTime fromDayNumber(double dayNumber) {
    const double whole = std::floor(dayNumber);
    // Round to the millisecond so that 0.5 day reads back as 12:00:00.000, not 11:59:59.999.
    auto ms = static_cast<qint64>(std::llround((dayNumber - whole) * kMillisecondsPerDay));
    QDate date = kEpoch.addDays(static_cast<qint64>(whole));
    if (ms >= static_cast<qint64>(kMillisecondsPerDay)) {
        date = date.addDays(1);
        ms = 0;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

} // namespace db
