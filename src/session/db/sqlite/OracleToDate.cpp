#include "OracleToDate.h"

#include <array>

namespace db::sqlite {

namespace {

// The fields of a date, in the order of the values read into.
enum DateField { kYear, kMonth, kDay, kHour, kMinute, kSecond, kDateFieldCount };

// How a year element reads a year written with one or two digits.
enum class ShortYear { AsWritten, ThisCentury, Nearest };

struct Element {
    QLatin1StringView name;
    DateField field;
    int width; // the most digits it reads
    ShortYear shortYear = ShortYear::AsWritten;
};

// Longer names first, so that HH24 is not read as HH followed by 24.
constexpr std::array kElements{
    Element{QLatin1StringView("YYYY"), kYear, 4},
    Element{QLatin1StringView("RRRR"), kYear, 4, ShortYear::Nearest},
    Element{QLatin1StringView("HH24"), kHour, 2},
    Element{QLatin1StringView("YY"), kYear, 2, ShortYear::ThisCentury},
    Element{QLatin1StringView("RR"), kYear, 2, ShortYear::Nearest},
    Element{QLatin1StringView("MM"), kMonth, 2},
    Element{QLatin1StringView("DD"), kDay, 2},
    Element{QLatin1StringView("HH"), kHour, 2},
    Element{QLatin1StringView("MI"), kMinute, 2},
    Element{QLatin1StringView("SS"), kSecond, 2},
};

int nearestYear(int twoDigits, int currentYear) {
    const int century = currentYear / 100 * 100;
    const bool currentInFirstHalf = currentYear % 100 < 50;
    if (twoDigits < 50) {
        return currentInFirstHalf ? century + twoDigits : century + 100 + twoDigits;
    }
    return currentInFirstHalf ? century - 100 + twoDigits : century + twoDigits;
}

int yearOf(const Element& element, int value, qsizetype digits, int currentYear) {
    if (digits > 2) {
        return value;
    }
    switch (element.shortYear) {
    case ShortYear::ThisCentury:
        return currentYear / 100 * 100 + value;
    case ShortYear::Nearest:
        return nearestYear(value, currentYear);
    default:
        return value;
    }
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<Moment> readOracleDate(const QString& text, const QString& mask, const QDate& today,
                                     const char** error) {
    const QString upper = mask.toUpper();
    std::array<int, kDateFieldCount> values{today.year(), today.month(), 1, 0, 0, 0};
    qsizetype m = 0;
    qsizetype t = 0;
    while (m < upper.size()) {
        if (upper.mid(m, 2) == QLatin1String("FM") || upper.mid(m, 2) == QLatin1String("FX")) {
            m += 2;
            continue;
        }
        const QChar c = upper.at(m);
        if (c == u'"') {
            const qsizetype close = mask.indexOf(u'"', m + 1);
            const qsizetype end = close < 0 ? mask.size() : close;
            const QString literal = mask.mid(m + 1, end - m - 1);
            if (text.mid(t, literal.size()).compare(literal, Qt::CaseInsensitive) != 0) {
                *error = "ORA-01861: literal does not match format string";
                return std::nullopt;
            }
            t += literal.size();
            m = end + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            // Punctuation in the mask takes whatever punctuation the text has there, if any.
            if (t < text.size() && !text.at(t).isLetterOrNumber()) {
                ++t;
            }
            ++m;
            continue;
        }
        const Element* element = nullptr;
        for (const Element& candidate : kElements) {
            if (QStringView(upper).mid(m).startsWith(candidate.name)) {
                element = &candidate;
                break;
            }
        }
        if (element == nullptr) {
            *error = "ORA-01821: date format not recognized";
            return std::nullopt;
        }
        // RR takes a full year too, where no other field follows straight after it.
        const qsizetype next = m + element->name.size();
        const bool fullYearToo = element->name == QLatin1String("RR") &&
                                 (next >= upper.size() || !upper.at(next).isLetterOrNumber());
        const int width = fullYearToo ? 4 : element->width;
        const qsizetype start = t;
        while (t < text.size() && t - start < width && isAsciiDigit(text.at(t))) {
            ++t;
        }
        if (t == start) {
            *error = "ORA-01858: a non-numeric character was found where a numeric was expected";
            return std::nullopt;
        }
        const int value = text.mid(start, t - start).toInt();
        values[element->field] =
            element->field == kYear ? yearOf(*element, value, t - start, today.year()) : value;
        m = next;
    }
    if (!text.mid(t).trimmed().isEmpty()) {
        *error = "ORA-01830: date format picture ends before converting entire input string";
        return std::nullopt;
    }
    if (values[kYear] < 1 || values[kYear] > 9999) {
        *error = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";
    } else if (values[kMonth] < 1 || values[kMonth] > 12) {
        *error = "ORA-01843: not a valid month";
    } else if (values[kDay] < 1 || values[kDay] > 31) {
        *error = "ORA-01847: day of month must be between 1 and last day of month";
    } else if (!QDate::isValid(values[kYear], values[kMonth], values[kDay])) {
        *error = "ORA-01839: date not valid for month specified";
    } else if (values[kHour] > 23) {
        *error = "ORA-01850: hour must be between 0 and 23";
    } else if (values[kMinute] > 59) {
        *error = "ORA-01851: minutes must be between 0 and 59";
    } else if (values[kSecond] > 59) {
        *error = "ORA-01852: seconds must be between 0 and 59";
    } else {
        return Moment{QDate(values[kYear], values[kMonth], values[kDay]),
                      ((values[kHour] * 60 + values[kMinute]) * 60 + values[kSecond]) * 1000};
    }
    return std::nullopt;
}

} // namespace db::sqlite
