#include "OracleFunctions.h"

#include "../DayNumber.h"
#include "OracleDateUnits.h"
#include "OracleToDate.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <sqlite3.h>
#include <string>

namespace db::sqlite {

namespace {

constexpr QChar kNlsDecimal = u',';
constexpr QChar kNlsGroup = u'.';

// The longest text an SQL function returns on the server, in bytes; longer results are cut.
constexpr qsizetype kMaxTextBytes = 4000;

constexpr const char* kInvalidNumber = "ORA-01722: invalid number";
constexpr const char* kNumericOverflow = "ORA-01426: numeric overflow";
constexpr const char* kDateOutOfRange =
    "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";

// A failure with the server's message text, raised anywhere inside a function and reported by
// its guard. The text is a literal, so reporting it allocates nothing.
struct OracleError {
    const char* message;
};

[[noreturn]] void raise(const char* message) {
    throw OracleError{message};
}

QString textOf(sqlite3_value* v) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(bytes, sqlite3_value_bytes(v));
}

// Oracle has no empty text: it is NULL.
bool isNullish(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL ||
           (sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

bool isNumeric(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

void resultText(sqlite3_context* ctx, const QString& text) {
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text64(ctx, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
}

void resultNumber(sqlite3_context* ctx, double value) {
    if (value == std::trunc(value) && std::fabs(value) < 9e15) {
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(value));
    } else {
        sqlite3_result_double(ctx, value);
    }
}

// Parses a number as the session reads it: either separator may be the decimal one when it is
// the only separator present.
std::optional<double> parseNumber(QString text) {
    text = text.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    if (text.contains(u',') && !text.contains(u'.')) {
        text.replace(u',', u'.');
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A number as Oracle's NUMBER holds it: infinities (9e999, 1e308 * 10) overflow.
double finite(double value) {
    if (!std::isfinite(value)) {
        raise(kNumericOverflow);
    }
    return value;
}

// An argument that Oracle converts to a number; the caller has dealt with NULL.
double numberArgument(sqlite3_value* v) {
    if (isNumeric(v)) {
        return finite(sqlite3_value_double(v));
    }
    const auto value = parseNumber(textOf(v));
    if (!value) {
        raise(kInvalidNumber);
    }
    return *value;
}

// A position, length or width: Oracle truncates it to an integer. Far beyond any text's length,
// every value means the same, so the range is clamped before the conversion.
qint64 integerArgument(sqlite3_value* v) {
    constexpr double limit = 1e15;
    return static_cast<qint64>(std::clamp(std::trunc(numberArgument(v)), -limit, limit));
}

QString plainNumberText(double value) {
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        return QString::number(static_cast<qint64>(value));
    }
    QString text = QString::number(value, 'f', 10);
    while (text.endsWith(u'0')) {
        text.chop(1);
    }
    if (text.endsWith(u'.')) {
        text.chop(1);
    }
    if (text.startsWith(QLatin1String("0."))) {
        text.remove(0, 1); // Oracle prints ,5 for 0.5
    } else if (text.startsWith(QLatin1String("-0."))) {
        text.remove(1, 1);
    }
    return text.replace(u'.', kNlsDecimal);
}

// `value` (not negative) with `fractionDigits` decimals, rounded half away from zero on the
// decimal digits the value was written with, as Oracle rounds its decimal numbers: 1.005 gives
// 1.01, where rounding the binary double (1.00499…) would give 1.00.
QString roundedDecimal(double value, int fractionDigits) {
    QString digits = QString::number(value, 'f', QLocale::FloatingPointShortest);
    qsizetype point = digits.indexOf(u'.');
    if (point < 0) {
        point = digits.size();
        digits += u'.';
    }
    const qsizetype kept = point + 1 + fractionDigits;
    if (digits.size() <= kept) {
        digits = digits.leftJustified(kept, u'0');
    } else {
        const bool up = digits.at(kept) >= u'5';
        digits.truncate(kept);
        for (qsizetype i = kept - 1; up && i >= 0; --i) {
            if (digits.at(i) == u'.') {
                continue;
            }
            if (digits.at(i) != u'9') {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
            digits[i] = u'0';
            if (i == 0) {
                digits.prepend(u'1');
            }
        }
    }
    if (fractionDigits == 0) {
        digits.chop(1); // the point
    }
    return digits;
}

// A value used as text, numbers written as the session writes them; integers keep every digit.
QString textArgument(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return plainNumberText(finite(sqlite3_value_double(v)));
    default:
        return textOf(v);
    }
}

// True when bytes are well-formed UTF-8 without a byte order mark: text that reads back
// unchanged through QString.
bool isPlainUtf8(const unsigned char* bytes, int size) {
    int i = 0;
    while (i < size) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        char32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            if (i + k >= size || (bytes[i + k] & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
            code == 0xFEFF) {
            return false;
        }
        i += more + 1;
    }
    return true;
}

// Appends a value as the session writes it when that needs no conversion through QString
// (NULL, an integer, plain UTF-8 text); false for any other value.
bool appendPlain(std::string& out, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER: {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, sqlite3_value_int64(v)).ptr;
        out.append(digits, end);
        return true;
    }
    case SQLITE_TEXT: {
        const unsigned char* bytes = sqlite3_value_text(v);
        const int size = sqlite3_value_bytes(v);
        if (bytes == nullptr || !isPlainUtf8(bytes, size)) {
            return false;
        }
        out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
        return true;
    }
    default:
        return false;
    }
}

// The calendar moment of a day number, which must fall in the years the server's dates take.
QDateTime dateArgument(double dayNumber) {
    const QDateTime dt = fromDayNumber(dayNumber);
    if (!dt.isValid()) {
        raise(kDateOutOfRange);
    }
    return dt;
}

bool compareEqual(sqlite3_value* a, sqlite3_value* b) {
    const bool aNull = isNullish(a);
    const bool bNull = isNullish(b);
    if (aNull || bNull) {
        return aNull && bNull; // DECODE matches NULL with NULL
    }
    if (isNumeric(a) && isNumeric(b)) {
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    }
    if (isNumeric(a) || isNumeric(b)) {
        const auto x = parseNumber(textOf(a));
        const auto y = parseNumber(textOf(b));
        return x && y && *x == *y;
    }
    return textOf(a) == textOf(b);
}

void nvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, isNullish(argv[0]) ? argv[1] : argv[0]);
}

void nvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, isNullish(argv[0]) ? argv[2] : argv[1]);
}

void decode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 3) {
        raise("ORA-00909: invalid number of arguments");
    }
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        if (compareEqual(argv[0], argv[i])) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    if (i < argc) {
        sqlite3_result_value(ctx, argv[i]);
    } else {
        sqlite3_result_null(ctx);
    }
}

bool isDateMask(const QString& mask) {
    static const QRegularExpression dateElements(QStringLiteral("DD|MM|YY|HH|MI|SS|MON|RR"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression numberElements(QStringLiteral("[90]"));
    return dateElements.match(mask).hasMatch() && !numberElements.match(mask).hasMatch();
}

QString formatOracleDate(const QDateTime& dt, const QString& mask) {
    QString out;
    const QString upper = mask.toUpper();
    qsizetype i = 0;
    auto take = [&](const char* element) {
        const QLatin1String e(element);
        if (upper.mid(i, e.size()) == e) {
            i += e.size();
            return true;
        }
        return false;
    };
    const int hour12 = dt.time().hour() % 12 == 0 ? 12 : dt.time().hour() % 12;
    while (i < upper.size()) {
        if (take("FM")) {
            continue;
        }
        if (take("YYYY")) {
            out += QString::number(dt.date().year()).rightJustified(4, u'0');
        } else if (take("YY") || take("RR")) {
            out += QString::number(dt.date().year() % 100).rightJustified(2, u'0');
        } else if (take("MM")) {
            out += QString::number(dt.date().month()).rightJustified(2, u'0');
        } else if (take("DD")) {
            out += QString::number(dt.date().day()).rightJustified(2, u'0');
        } else if (take("HH24")) {
            out += QString::number(dt.time().hour()).rightJustified(2, u'0');
        } else if (take("HH12") || take("HH")) {
            out += QString::number(hour12).rightJustified(2, u'0');
        } else if (take("MI")) {
            out += QString::number(dt.time().minute()).rightJustified(2, u'0');
        } else if (take("SS")) {
            out += QString::number(dt.time().second()).rightJustified(2, u'0');
        } else if (upper.at(i) == u'"') {
            const qsizetype close = mask.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? mask.size() : close;
            out += mask.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            out += mask.at(i);
            ++i;
        }
    }
    return out;
}

void toChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc == 1 || isNullish(argv[1])) {
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
            std::string digits;
            appendPlain(digits, argv[0]);
            sqlite3_result_text64(ctx, digits.data(), digits.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (isNumeric(argv[0])) {
            resultText(ctx, textArgument(argv[0]));
        } else {
            sqlite3_result_value(ctx, argv[0]);
        }
        return;
    }
    const QString mask = textOf(argv[1]);
    if (isDateMask(mask)) {
        if (!isNumeric(argv[0])) {
            raise(kInvalidNumber);
        }
        resultText(ctx, formatOracleDate(dateArgument(numberArgument(argv[0])), mask));
        return;
    }
    const double value = numberArgument(argv[0]);
    const auto text = formatOracleNumber(value, mask);
    if (text) {
        resultText(ctx, *text);
    } else {
        QString overflow(mask.size() + 1 -
                             (mask.startsWith(QLatin1String("FM"), Qt::CaseInsensitive) ? 2 : 0),
                         u'#');
        resultText(ctx, overflow);
    }
}

void toNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (isNumeric(argv[0])) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    resultNumber(ctx, numberArgument(argv[0]));
}

double dayNumberOf(const Moment& moment) {
    const double dayNumber = toDayNumber(moment.date) + moment.msecs / 86400000.0;
    if (!isDayNumberInRange(dayNumber)) {
        raise(kDateOutOfRange);
    }
    return dayNumber;
}

Moment momentArgument(double dayNumber) {
    const QDate date = dateOfDayNumber(dayNumber);
    if (!date.isValid()) {
        raise(kDateOutOfRange);
    }
    const auto msecs = std::llround((dayNumber - std::floor(dayNumber)) * 86400000.0);
    return msecs >= 86400000 ? Moment{date.addDays(1), 0} : Moment{date, static_cast<int>(msecs)};
}

// The server's day: its SYSDATE when the connection has one (the host database's clock), else
// this workstation's.
QDate serverToday(sqlite3_context* ctx) {
    QDate today;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(sqlite3_context_db_handle(ctx), "SELECT SYSDATE()", -1, &stmt,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
        today = dateOfDayNumber(sqlite3_column_double(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return today.isValid() ? today : QDate::currentDate();
}

void toDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (isNumeric(argv[0])) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const QString mask =
        argc > 1 && !isNullish(argv[1]) ? textOf(argv[1]).toUpper() : QStringLiteral("DD/MM/YYYY");
    static const QRegularExpression dateElements(QStringLiteral("DD|MM|MON|YY|RR"));
    if (!dateElements.match(mask).hasMatch()) {
        // Without a day, month or year the text names no date.
        raise("ORA-01821: date format not recognized");
    }
    const char* error = nullptr;
    // Only a short year and a missing year or month depend on the day.
    const bool fullDate =
        mask.contains(QLatin1String("YYYY")) && mask.contains(QLatin1String("MM"));
    const QDate today = fullDate ? QDate::currentDate() : serverToday(ctx);
    const auto moment = readOracleDate(textOf(argv[0]).trimmed(), mask, today, &error);
    if (!moment) {
        raise(error);
    }
    sqlite3_result_double(ctx, dayNumberOf(*moment));
}

// The unit TRUNC or ROUND cuts a date at, when its second argument is a format element; empty
// when it is a number of decimals (a text that reads as a number is one, as Oracle converts it).
std::optional<DateUnit> dateUnitArgument(int argc, sqlite3_value** argv) {
    if (argc < 2 || sqlite3_value_type(argv[1]) != SQLITE_TEXT || parseNumber(textOf(argv[1]))) {
        return std::nullopt;
    }
    const char* error = nullptr;
    const auto unit = dateUnit(textOf(argv[1]), &error);
    if (!unit) {
        raise(error);
    }
    return unit;
}

void trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const double value = numberArgument(argv[0]);
    if (const auto unit = dateUnitArgument(argc, argv)) {
        resultNumber(ctx, dayNumberOf(truncatedMoment(momentArgument(value), *unit)));
        return;
    }
    const qint64 decimals = argc > 1 && !isNullish(argv[1]) ? integerArgument(argv[1]) : 0;
    const double scale =
        std::pow(10.0, static_cast<double>(std::clamp<qint64>(decimals, -400, 400)));
    const double scaled = value * scale;
    if (scale == 0) {
        resultNumber(ctx, 0); // every digit truncated away
        return;
    }
    if (!std::isfinite(scaled)) {
        resultNumber(ctx, value); // more decimals than a number holds
        return;
    }
    // Nudge by a tiny epsilon so 1.15 * 100 does not truncate to 114.
    const double truncated = std::trunc(scaled + (scaled >= 0 ? 1e-9 : -1e-9)) / scale;
    resultNumber(ctx, truncated);
}

void mod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullish(argv[0]) || isNullish(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const double m = numberArgument(argv[0]);
    const double n = numberArgument(argv[1]);
    resultNumber(ctx, n == 0 ? m : std::fmod(m, n));
}

// value rounded half away from zero at `places` decimals (negative: tens, hundreds, ...), on the
// decimal digits it was written with, as Oracle rounds its decimal numbers.
double roundedNumber(double value, qint64 places) {
    constexpr qint64 kDigitsOfADouble = 400; // beyond, every place rounds alike
    const double magnitude = std::fabs(value);
    if (places >= kDigitsOfADouble) {
        return value;
    }
    QString digits;
    if (places >= 0) {
        digits = roundedDecimal(magnitude, static_cast<int>(places));
    } else {
        digits = QString::number(magnitude, 'f', QLocale::FloatingPointShortest);
        digits.truncate(digits.indexOf(u'.') < 0 ? digits.size() : digits.indexOf(u'.'));
        const qsizetype dropped = -places;
        if (dropped > digits.size()) {
            return 0;
        }
        const bool up = digits.at(digits.size() - dropped) >= u'5';
        digits.truncate(digits.size() - dropped);
        qsizetype i = digits.size() - 1;
        for (; up && i >= 0 && digits.at(i) == u'9'; --i) {
            digits[i] = u'0';
        }
        if (up) {
            if (i < 0) {
                digits.prepend(u'1');
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
            }
        }
        digits += QString(dropped, u'0');
    }
    const double rounded = finite(digits.toDouble());
    return value < 0 ? -rounded : rounded;
}

void round(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0]) || (argc > 1 && isNullish(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    const double value = numberArgument(argv[0]);
    if (const auto unit = dateUnitArgument(argc, argv)) {
        resultNumber(ctx, dayNumberOf(roundedMoment(momentArgument(value), *unit)));
        return;
    }
    resultNumber(ctx, roundedNumber(value, argc > 1 ? integerArgument(argv[1]) : 0));
}

// Oracle's REPLACE: without a search it gives the text back; without a replacement (NULL, which
// '' is) it removes every occurrence of the search.
void replace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString text = textArgument(argv[0]);
    if (!isNullish(argv[1])) {
        const QString replacement =
            argc > 2 && !isNullish(argv[2]) ? textArgument(argv[2]) : QString();
        text.replace(textArgument(argv[1]), replacement);
    }
    resultText(ctx, text);
}

// Texts as Oracle counts them: in characters, a character outside the basic plane being one.
using Characters = std::u32string;

void substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0]) || isNullish(argv[1]) || (argc > 2 && isNullish(argv[2]))) {
        sqlite3_result_null(ctx);
        return;
    }
    const Characters text = textArgument(argv[0]).toStdU32String();
    qint64 position = integerArgument(argv[1]);
    const qint64 wanted = argc > 2 ? integerArgument(argv[2]) : 0;
    const auto length = static_cast<qint64>(text.size());
    if (position == 0) {
        position = 1;
    } else if (position < 0) {
        position = length + position + 1;
        if (position < 1) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    if (position > length) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 count = length - position + 1;
    if (argc > 2) {
        if (wanted < 1) {
            sqlite3_result_null(ctx);
            return;
        }
        count = std::min(count, wanted);
    }
    resultText(ctx, QString::fromStdU32String(text.substr(static_cast<size_t>(position - 1),
                                                          static_cast<size_t>(count))));
}

void upper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, textOf(argv[0]).toUpper());
}

void lower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, textOf(argv[0]).toLower());
}

template <bool Greatest> void extreme(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc == 0) {
        raise("ORA-00938: not enough arguments for function");
    }
    bool allNumeric = true;
    for (int i = 0; i < argc; ++i) {
        if (isNullish(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
        allNumeric = allNumeric && isNumeric(argv[i]);
    }
    int best = 0;
    for (int i = 1; i < argc; ++i) {
        const bool better =
            allNumeric
                ? (Greatest ? sqlite3_value_double(argv[i]) > sqlite3_value_double(argv[best])
                            : sqlite3_value_double(argv[i]) < sqlite3_value_double(argv[best]))
                : (Greatest ? textOf(argv[i]) > textOf(argv[best])
                            : textOf(argv[i]) < textOf(argv[best]));
        if (better) {
            best = i;
        }
    }
    sqlite3_result_value(ctx, argv[best]);
}

// Cuts whole characters off the end until the text fits the server's limit.
void capToTextLimit(Characters& chars) {
    qsizetype bytes = 0;
    for (size_t k = 0; k < chars.size(); ++k) {
        const char32_t c = chars[k];
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes > kMaxTextBytes) {
            chars.resize(k);
            return;
        }
    }
}

template <bool Left> void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0]) || isNullish(argv[1]) || (argc > 2 && isNullish(argv[2]))) {
        sqlite3_result_null(ctx);
        return;
    }
    const Characters text = textArgument(argv[0]).toStdU32String();
    // Beyond the longest text there is nothing more to pad.
    const qint64 width = std::min<qint64>(integerArgument(argv[1]), kMaxTextBytes);
    const Characters filler = argc > 2 ? textArgument(argv[2]).toStdU32String() : Characters(U" ");
    if (width <= 0 || filler.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto wanted = static_cast<size_t>(width);
    Characters result;
    if (text.size() >= wanted) {
        result = text.substr(0, wanted);
    } else {
        Characters fill(wanted - text.size(), U' ');
        for (size_t k = 0; k < fill.size(); ++k) {
            fill[k] = filler[k % filler.size()];
        }
        result = Left ? fill + text : text + fill;
    }
    capToTextLimit(result);
    resultText(ctx, QString::fromStdU32String(result));
}

void oraConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Every row of a report joins names and codes: texts and integers are joined as they are.
    std::string plain;
    int i = 0;
    while (i < argc && appendPlain(plain, argv[i])) {
        ++i;
    }
    if (i == argc) {
        if (plain.empty()) {
            sqlite3_result_null(ctx);
        } else {
            sqlite3_result_text64(ctx, plain.data(), plain.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        return;
    }
    QString text;
    for (i = 0; i < argc; ++i) {
        if (isNullish(argv[i])) {
            continue;
        }
        text += textArgument(argv[i]);
    }
    resultText(ctx, text);
}

using SqlFunction = void (*)(sqlite3_context*, int, sqlite3_value**);

// SQLite calls the functions from C: no exception may leave them.
template <SqlFunction Function>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    try {
        Function(ctx, argc, argv);
    } catch (const OracleError& e) {
        sqlite3_result_error(ctx, e.message, -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "unexpected failure in an SQL function", -1);
    }
}

template <SqlFunction Function> void add(sqlite3* db, const char* name, int argc) {
    sqlite3_create_function_v2(db, name, argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               guarded<Function>, nullptr, nullptr, nullptr);
}

} // namespace

std::optional<QString> formatOracleNumber(double value, const QString& rawMask) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    QString mask = rawMask.toUpper();
    const bool fillMode = mask.startsWith(QLatin1String("FM"));
    if (fillMode) {
        mask.remove(0, 2);
    }
    qsizetype decimalAt = mask.indexOf(u'.');
    if (decimalAt < 0) {
        decimalAt = mask.indexOf(u'D');
    }
    const QString integerMask = decimalAt < 0 ? mask : mask.left(decimalAt);
    const QString fractionMask = decimalAt < 0 ? QString() : mask.mid(decimalAt + 1);
    const QChar decimalChar = decimalAt >= 0 && mask.at(decimalAt) == u'D' ? kNlsDecimal : u'.';

    int fractionDigits = 0;
    for (QChar c : fractionMask) {
        if (c == u'9' || c == u'0') {
            ++fractionDigits;
        }
    }
    const bool negative = value < 0;
    const QString digits = roundedDecimal(std::fabs(value), fractionDigits);
    const qsizetype point = digits.indexOf(u'.');
    QString integerDigits = point < 0 ? digits : digits.left(point);
    const QString fractionDigitsText = point < 0 ? QString() : digits.mid(point + 1);

    int integerPositions = 0;
    qsizetype firstZero = -1;
    for (qsizetype i = 0; i < integerMask.size(); ++i) {
        const QChar c = integerMask.at(i);
        if (c == u'9' || c == u'0') {
            if (c == u'0' && firstZero < 0) {
                firstZero = integerPositions;
            }
            ++integerPositions;
        }
    }
    if (integerDigits == QLatin1String("0") && fractionDigits > 0 && firstZero < 0) {
        integerDigits.clear(); // 0.5 with 9.99 or .99 prints .50
    }
    if (integerDigits.size() > integerPositions) {
        return std::nullopt;
    }
    // Positions from the first '0' of the mask onward always print a digit.
    const qsizetype forced = firstZero < 0 ? 0 : integerPositions - firstZero;
    const qsizetype shown = std::max<qsizetype>(integerDigits.size(), forced);
    const QString padded = integerDigits.rightJustified(shown, u'0');

    QString integerPart;
    qsizetype position = 0; // index among the digit positions
    const qsizetype startShown = integerPositions - shown;
    for (QChar c : integerMask) {
        if (c == u'9' || c == u'0') {
            if (position >= startShown) {
                integerPart += padded.at(position - startShown);
            } else if (!fillMode) {
                integerPart += u' ';
            }
            ++position;
        } else if (c == u',' || c == u'G') {
            const bool digitBefore = position > startShown;
            if (digitBefore) {
                integerPart += c == u'G' ? kNlsGroup : u',';
            } else if (!fillMode) {
                integerPart += u' ';
            }
        } else {
            integerPart += c;
        }
    }
    QString fractionPart;
    if (decimalAt >= 0) {
        fractionPart += decimalChar;
        qsizetype k = 0;
        for (QChar c : fractionMask) {
            if (c == u'9' || c == u'0') {
                fractionPart += fractionDigitsText.at(k++);
            }
        }
    }
    // The sign takes one leading position; blank when positive (not in fill mode).
    QString body = integerPart + fractionPart;
    if (fillMode) {
        return negative ? u'-' + body : body;
    }
    // Move the sign just before the first printed character.
    qsizetype firstPrinted = 0;
    while (firstPrinted < body.size() && body.at(firstPrinted) == u' ') {
        ++firstPrinted;
    }
    body.insert(firstPrinted, negative ? u'-' : u' ');
    return body;
}

void registerOracleFunctions(sqlite3* db) {
    add<nvl>(db, "NVL", 2);
    add<nvl2>(db, "NVL2", 3);
    add<decode>(db, "DECODE", -1);
    add<trunc>(db, "TRUNC", 1);
    add<trunc>(db, "TRUNC", 2);
    add<toChar>(db, "TO_CHAR", 1);
    add<toChar>(db, "TO_CHAR", 2);
    add<toNumber>(db, "TO_NUMBER", 1);
    add<toDate>(db, "TO_DATE", 1);
    add<toDate>(db, "TO_DATE", 2);
    add<substr>(db, "SUBSTR", 2);
    add<substr>(db, "SUBSTR", 3);
    add<upper>(db, "UPPER", 1);
    add<lower>(db, "LOWER", 1);
    add<extreme<true>>(db, "GREATEST", -1);
    add<extreme<false>>(db, "LEAST", -1);
    add<pad<true>>(db, "LPAD", 2);
    add<pad<true>>(db, "LPAD", 3);
    add<pad<false>>(db, "RPAD", 2);
    add<pad<false>>(db, "RPAD", 3);
    add<mod>(db, "MOD", 2);
    add<round>(db, "ROUND", 1);
    add<round>(db, "ROUND", 2);
    add<replace>(db, "REPLACE", 2);
    add<replace>(db, "REPLACE", 3);
    add<oraConcat>(db, "ORA_CONCAT", -1);
    sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
}

} // namespace db::sqlite
