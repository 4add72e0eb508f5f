#include "OracleDateUnits.h"

#include <QHash>
#include <QSet>

namespace db::sqlite {

namespace {

constexpr int kMsecsPerMinute = 60 * 1000;
constexpr int kMsecsPerHour = 60 * kMsecsPerMinute;
constexpr qint64 kMsecsPerDay = 24LL * kMsecsPerHour;

// The Monday that starts week 1 of an ISO year: the week that holds 4 January.
QDate isoYearStart(int isoYear) {
    const QDate fourth(isoYear, 1, 4);
    return fourth.addDays(1 - fourth.dayOfWeek());
}

int isoYearOf(const QDate& date) {
    int year = 0;
    date.weekNumber(&year);
    return year;
}

// Milliseconds from `from` (a midnight) to `moment`.
qint64 elapsed(const QDate& from, const Moment& moment) {
    return from.daysTo(moment.date) * kMsecsPerDay + moment.msecs;
}

struct Span {
    QDate start;
    QDate next; // the start of the following unit
};

// The units of a day or more, from midnight to midnight.
Span daySpan(const QDate& date, DateUnit unit) {
    const int year = date.year();
    switch (unit) {
    case DateUnit::Century: {
        // Centuries run from the year ending in 01: 2001 to 2100 is the 21st.
        const QDate start((year - 1) / 100 * 100 + 1, 1, 1);
        return {start, start.addYears(100)};
    }
    case DateUnit::Year:
        return {QDate(year, 1, 1), QDate(year + 1, 1, 1)};
    case DateUnit::IsoYear: {
        const int isoYear = isoYearOf(date);
        return {isoYearStart(isoYear), isoYearStart(isoYear + 1)};
    }
    case DateUnit::Quarter: {
        const QDate start(year, (date.month() - 1) / 3 * 3 + 1, 1);
        return {start, start.addMonths(3)};
    }
    case DateUnit::Month: {
        const QDate start(year, date.month(), 1);
        return {start, start.addMonths(1)};
    }
    case DateUnit::YearWeek: {
        const QDate start = QDate(year, 1, 1).addDays((date.dayOfYear() - 1) / 7 * 7);
        return {start, start.addDays(7)};
    }
    case DateUnit::IsoWeek: {
        const QDate start = date.addDays(1 - date.dayOfWeek());
        return {start, start.addDays(7)};
    }
    case DateUnit::MonthWeek: {
        const QDate start = QDate(year, date.month(), 1).addDays((date.day() - 1) / 7 * 7);
        return {start, start.addDays(7)};
    }
    case DateUnit::WeekStart: {
        const QDate start = date.addDays(-(date.dayOfWeek() % 7)); // back to Sunday
        return {start, start.addDays(7)};
    }
    default:
        return {date, date.addDays(1)};
    }
}

// Whether ROUND goes to the next unit: where Oracle says for the calendar's own units, at the
// half way point for the others.
bool roundsUp(const Moment& moment, DateUnit unit, const Span& span) {
    const QDate& date = moment.date;
    switch (unit) {
    case DateUnit::Century:
        return (date.year() - 1) % 100 >= 49; // from the year ending in 50
    case DateUnit::Year:
        return date.month() >= 7;
    case DateUnit::Quarter:
        return date >= QDate(date.year(), span.start.month() + 1, 16);
    case DateUnit::Month:
        return date.day() >= 16;
    case DateUnit::Hour:
        return moment.msecs % kMsecsPerHour >= kMsecsPerHour / 2;
    case DateUnit::Minute:
        return moment.msecs % kMsecsPerMinute >= kMsecsPerMinute / 2;
    default:
        return 2 * elapsed(span.start, moment) >= span.start.daysTo(span.next) * kMsecsPerDay;
    }
}

} // namespace

std::optional<DateUnit> dateUnit(const QString& element, const char** error) {
    static const QHash<QString, DateUnit> units{
        {"CC", DateUnit::Century},    {"SCC", DateUnit::Century},  {"SYYYY", DateUnit::Year},
        {"YYYY", DateUnit::Year},     {"YEAR", DateUnit::Year},    {"SYEAR", DateUnit::Year},
        {"YYY", DateUnit::Year},      {"YY", DateUnit::Year},      {"Y", DateUnit::Year},
        {"IYYY", DateUnit::IsoYear},  {"IYY", DateUnit::IsoYear},  {"IY", DateUnit::IsoYear},
        {"I", DateUnit::IsoYear},     {"Q", DateUnit::Quarter},    {"MONTH", DateUnit::Month},
        {"MON", DateUnit::Month},     {"MM", DateUnit::Month},     {"RM", DateUnit::Month},
        {"WW", DateUnit::YearWeek},   {"IW", DateUnit::IsoWeek},   {"W", DateUnit::MonthWeek},
        {"DAY", DateUnit::WeekStart}, {"DY", DateUnit::WeekStart}, {"D", DateUnit::WeekStart},
        {"DDD", DateUnit::Day},       {"DD", DateUnit::Day},       {"J", DateUnit::Day},
        {"HH", DateUnit::Hour},       {"HH12", DateUnit::Hour},    {"HH24", DateUnit::Hour},
        {"MI", DateUnit::Minute},
    };
    // Elements of a date format that name no unit to cut a date at.
    static const QSet<QString> notUnits{"SS",  "SSSSS", "AM",   "PM",   "A.M.", "P.M.",
                                        "AD",  "BC",    "A.D.", "B.C.", "FF",   "TZH",
                                        "TZM", "TZR",   "TZD",  "DS",   "DL",   "TS"};
    const QString upper = element.toUpper();
    const auto found = units.constFind(upper);
    if (found != units.constEnd()) {
        return *found;
    }
    *error = notUnits.contains(upper) ? "ORA-01899: bad precision specifier"
                                      : "ORA-01898: too many precision specifiers";
    return std::nullopt;
}

Moment truncatedMoment(const Moment& moment, DateUnit unit) {
    switch (unit) {
    case DateUnit::Hour:
        return {moment.date, moment.msecs / kMsecsPerHour * kMsecsPerHour};
    case DateUnit::Minute:
        return {moment.date, moment.msecs / kMsecsPerMinute * kMsecsPerMinute};
    default:
        return {daySpan(moment.date, unit).start, 0};
    }
}

Moment roundedMoment(const Moment& moment, DateUnit unit) {
    const Moment start = truncatedMoment(moment, unit);
    if (unit == DateUnit::Hour || unit == DateUnit::Minute) {
        if (!roundsUp(moment, unit, {})) {
            return start;
        }
        const int step = unit == DateUnit::Hour ? kMsecsPerHour : kMsecsPerMinute;
        const qint64 next = start.msecs + step;
        return next >= kMsecsPerDay ? Moment{start.date.addDays(1), 0}
                                    : Moment{start.date, static_cast<int>(next)};
    }
    const Span span = daySpan(moment.date, unit);
    return roundsUp(moment, unit, span) ? Moment{span.next, 0} : start;
}

} // namespace db::sqlite
