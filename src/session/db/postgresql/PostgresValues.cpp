/*
 * Converts between Qt values and the text in which PostgreSQL exchanges them. On the way out,
 * parameterText() and declaredType() both switch on the type a parameter was set as, one giving
 * its text and the other the type to declare, so their cases must agree. On the way back,
 * columnValue() picks a conversion by the column's type OID and leaves numbers and dates to
 * helpers. Nothing is kept between calls: the session's DateStyle, which settles the order of day
 * and month, is passed in.
 */
#include "PostgresValues.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include <limits>

namespace db::postgresql {

// The null QByteArray returned for a missing or null parameter is not the same as an empty one:
// PostgresStatement::send() binds SQL NULL for it.
QByteArray parameterText(const Param* param) {
    if (param == nullptr || param->isNull()) {
        return {};
    }
    const QVariant& value = param->value();
    switch (param->type()) {
    case ParamType::Float: {
        const double number = value.toDouble();
        // NaN and the infinities are written as the server spells them, and numberValue() reads
        // the same spellings back.
        if (std::isnan(number)) {
            return QByteArrayLiteral("NaN");
        }
        if (std::isinf(number)) {
            return number > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        }
        // The shortest text that reads back as the same double: 0.1 is sent as "0.1".
        return QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case ParamType::Integer:
        return QByteArray::number(value.toLongLong());
    case ParamType::Date:
        // Year-month-day order is read alike under every DateStyle. The time goes as the clock
        // shows it, without a zone.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case ParamType::Text:
    case ParamType::Unknown:
        break;
    }
    return value.toString().toUtf8();
}

// A missing parameter counts as Unknown and is declared as text. dateType is used for a Date
// parameter alone.
Oid declaredType(const Param* param, Oid dateType) {
    switch (param == nullptr ? ParamType::Unknown : param->type()) {
    case ParamType::Float:
        return type::Numeric;
    case ParamType::Integer:
        return type::Int8;
    case ParamType::Date:
        return dateType;
    case ParamType::Text:
    case ParamType::Unknown:
        break;
    }
    return type::Text;
}

namespace {

double numberValue(const QByteArray& text) {
    if (text == "NaN") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (text == "Infinity" || text == "-Infinity") {
        return text.startsWith('-') ? -std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::infinity();
    }
    return text.toDouble();
}

// Three letters decide, in either case: "Dec" gives 12. A weekday such as "Wed" gives 0, so
// dateTimeValue() goes on to the next word.
int monthOfName(const QByteArray& word) {
    static const char* names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    const QByteArray lower = word.left(3).toLower();
    for (int m = 0; m < 12; ++m) {
        if (lower == names[m]) {
            return m + 1;
        }
    }
    return 0;
}

// A date or timestamp in any of the server's DateStyle outputs: ISO "2025-12-10 18:00:00[.5][-03]",
// SQL "10/12/2025 18:00:00" (DMY) or "12/10/2025 ..." (MDY), German "10.12.2025 18:00:00" and
// Postgres "Wed Dec 10 18:00:00 2025" / "Wed 10 Dec 18:00:00 2025"; " BC" after a year before 1.
QDateTime dateTimeValue(const QByteArray& text, const QByteArray& dateStyle, bool withZone) {
    // QDateTime has no infinite value; the invalid one returned here becomes a null QVariant in
    // columnValue().
    if (text == "infinity" || text == "-infinity") {
        return {};
    }
    // The scan gathers each run of digits in order, whatever separates them: "2025-12-10 18:00:00"
    // gives 2025, 12, 10, 18, 0, 0. Which number is the day or the year is decided afterwards.
    std::vector<long long> numbers;
    std::vector<qsizetype> starts;
    int month = 0;
    qsizetype fractionAt = -1;
    qsizetype zoneAt = -1;
    for (qsizetype i = 0; i < text.size();) {
        const char c = text.at(i);
        if (c >= '0' && c <= '9') {
            qsizetype end = i;
            while (end < text.size() && text.at(end) >= '0' && text.at(end) <= '9') {
                ++end;
            }
            starts.push_back(i);
            numbers.push_back(text.mid(i, end - i).toLongLong());
            i = end;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            qsizetype end = i;
            // Setting bit 0x20 turns an ASCII capital into its small letter, so one range test
            // covers both cases.
            while (end < text.size() &&
                   ((text.at(end) | 0x20) >= 'a' && (text.at(end) | 0x20) <= 'z')) {
                ++end;
            }
            // The first month found stays; a later word cannot replace it.
            if (month == 0) {
                month = monthOfName(text.mid(i, end - i));
            }
            i = end;
        } else {
            // Six numbers must come first, so the dots of "10.12.2025" are not taken for a
            // fraction, nor the hyphens of an ISO date for a zone offset. They also guarantee that
            // the text is long enough for at(4).
            if (c == '.' && numbers.size() >= 6 && fractionAt < 0) {
                fractionAt = static_cast<qsizetype>(numbers.size());
            } else if ((c == '+' || c == '-') && numbers.size() >= 6 && zoneAt < 0 &&
                       text.at(4) == '-') {
                zoneAt = i;
            }
            ++i;
        }
    }
    const bool bc = text.endsWith(" BC");
    const bool iso = text.size() > 4 && text.at(4) == '-';
    const bool dmy = dateStyle.contains("DMY");
    int year = 0;
    int mon = 0;
    int day = 0;
    size_t time = 3;  // index of the hour
    // A month name means the day is the first number and the year the last: "Wed Dec 10 18:00:00
    // 2025" gives 10, 18, 0, 0, 2025, with the hour at index 1.
    if (month != 0) { // Postgres style: day, time, year
        if (numbers.size() < 2) {
            return {};
        }
        mon = month;
        day = static_cast<int>(numbers[0]);
        year = static_cast<int>(numbers.back());
        time = 1;
    } else if (numbers.size() < 3) {
        return {};
    } else if (iso) {
        year = static_cast<int>(numbers[0]);
        mon = static_cast<int>(numbers[1]);
        day = static_cast<int>(numbers[2]);
    } else if (text.contains('/') ? dmy : true) { // SQL DMY, German, Postgres-style dates DMY
        day = static_cast<int>(numbers[0]);
        mon = static_cast<int>(numbers[1]);
        year = static_cast<int>(numbers[2]);
        // Dates with hyphens follow DateStyle too: without DMY, "12-10-2025" is first read as day
        // 12, month 10, then swapped to December 10.
        if (text.contains('-') && !dmy) {
            std::swap(day, mon);
        }
    } else { // SQL MDY
        mon = static_cast<int>(numbers[0]);
        day = static_cast<int>(numbers[1]);
        year = static_cast<int>(numbers[2]);
    }
    if (bc) {
        year = -year; // QDate has no year 0: 1 BC is -1
    }
    const QDate date(year, mon, day);
    QTime clock(0, 0);
    // A plain date has too few numbers and keeps midnight. With a month name five are needed, as
    // the year follows the time and must not be taken for part of it.
    if (numbers.size() >= time + 3 && (month == 0 || numbers.size() >= 5)) {
        int ms = 0;
        if (fractionAt > 0 && static_cast<size_t>(fractionAt) < numbers.size()) {
            const QByteArray digits =
                (text.mid(starts[static_cast<size_t>(fractionAt)], 3) + "00").left(3);
            ms = digits.toInt();
        }
        clock = QTime(static_cast<int>(numbers[time]), static_cast<int>(numbers[time + 1]),
                      static_cast<int>(numbers[time + 2]), ms);
    }
    QDateTime result(date, clock);
    if (withZone && zoneAt > 0) {
        const QByteArray zone = text.mid(zoneAt);
        const int sign = zone.startsWith('-') ? -1 : 1;
        const QList<QByteArray> parts = zone.mid(1).split(':');
        // The offset is turned into seconds: "+05:30" gives 5 * 3600 + 30 * 60 = 19800. value()
        // yields an empty part, hence 0, where minutes or seconds are absent.
        int seconds = parts.value(0).toInt() * 3600;
        seconds += parts.value(1).toInt() * 60 + parts.value(2).toInt();
        result = QDateTime(date, clock, QTimeZone(sign * seconds)).toLocalTime();
    }
    return result;
}

} // namespace

QVariant columnValue(Oid oid, const char* text, int length, const QByteArray& dateStyle) {
    // This wraps the caller's memory without copying it, so bytes must not leave the function; the
    // text returned by default is a copy.
    const QByteArray bytes = QByteArray::fromRawData(text, length);
    switch (oid) {
    case type::Void:
        return {};
    case type::Bool:
        return QVariant::fromValue<qlonglong>(bytes == "t" ? 1 : 0);
    case type::Int2:
    case type::Int4:
    case type::Int8:
    case type::Oid_:
        return QVariant::fromValue<qlonglong>(bytes.toLongLong());
    case type::Float4:
    case type::Float8:
    case type::Numeric:
        return numberValue(bytes);
    case type::Date:
    case type::Timestamp:
    case type::TimestampTz: {
        const QDateTime value = dateTimeValue(bytes, dateStyle, oid == type::TimestampTz);
        // A date that QDate cannot hold comes back as a null value, not as an error.
        return value.isValid() ? QVariant(value) : QVariant();
    }
    case type::Bytea: {
        size_t size = 0;
        // PQunescapeBytea() takes no input length and reads up to the NUL, which is why rows kept
        // by PostgresStatement::keep() store one after each value. Its result is libpq's memory,
        // copied and then freed with PQfreemem().
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        if (raw == nullptr) {
            return {};
        }
        QByteArray value(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(size));
        PQfreemem(raw);
        return value;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

} // namespace db::postgresql
