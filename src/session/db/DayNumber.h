#pragma once

#include <QDate>
#include <QDateTime>

namespace db {

// Dates travel through the database layer as day numbers: whole days since 30/12/1899, the time
// of day as the fraction. Conversions use local time, as the workstation clock does.
double toDayNumber(const QDateTime& dateTime);
double toDayNumber(const QDate& date);
QDateTime fromDayNumber(double dayNumber);

} // namespace db
