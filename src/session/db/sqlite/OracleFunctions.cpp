#include "OracleFunctions.h"

#include "../DayNumber.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

namespace db::sqlite {

namespace {

constexpr QChar kNlsDecimal = u',';
constexpr QChar kNlsGroup = u'.';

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
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double value) {
    if (value == std::trunc(value) && std::fabs(value) < 9e15) {
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(value));
    } else {
        sqlite3_result_double(ctx, value);
    }
}

void resultError(sqlite3_context* ctx, const QString& message) {
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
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
        resultError(ctx, QStringLiteral("ORA-00909: invalid number of arguments"));
        return;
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
        if (isNumeric(argv[0])) {
            resultText(ctx, plainNumberText(sqlite3_value_double(argv[0])));
        } else {
            sqlite3_result_value(ctx, argv[0]);
        }
        return;
    }
    const QString mask = textOf(argv[1]);
    if (isDateMask(mask)) {
        if (!isNumeric(argv[0])) {
            resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
            return;
        }
        resultText(ctx, formatOracleDate(fromDayNumber(sqlite3_value_double(argv[0])), mask));
        return;
    }
    std::optional<double> value;
    if (isNumeric(argv[0])) {
        value = sqlite3_value_double(argv[0]);
    } else {
        value = parseNumber(textOf(argv[0]));
    }
    if (!value) {
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
        return;
    }
    const auto text = formatOracleNumber(*value, mask);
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
    const auto value = parseNumber(textOf(argv[0]));
    if (!value) {
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
        return;
    }
    resultNumber(ctx, *value);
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
    QString mask =
        argc > 1 && !isNullish(argv[1]) ? textOf(argv[1]).toUpper() : QStringLiteral("DD/MM/YYYY");
    mask.replace(QLatin1String("HH24"), QLatin1String("HH"))
        .replace(QLatin1String("YYYY"), QLatin1String("yyyy"))
        .replace(QLatin1String("DD"), QLatin1String("dd"))
        .replace(QLatin1String("MI"), QLatin1String("mm"))
        .replace(QLatin1String("SS"), QLatin1String("ss"));
    const QString text = textOf(argv[0]).trimmed();
    QDateTime dt = QDateTime::fromString(text, mask);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, mask);
        if (d.isValid()) {
            dt = QDateTime(d, QTime(0, 0));
        }
    }
    if (!dt.isValid()) {
        resultError(ctx, QStringLiteral("ORA-01858: a non-numeric character was found where a "
                                        "numeric was expected"));
        return;
    }
    sqlite3_result_double(ctx, toDayNumber(dt));
}

void trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto value = isNumeric(argv[0]) ? std::optional<double>(sqlite3_value_double(argv[0]))
                                          : parseNumber(textOf(argv[0]));
    if (!value) {
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
        return;
    }
    if (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        // Date truncation to a format element.
        const QString fmt = textOf(argv[1]).toUpper();
        QDate d = fromDayNumber(*value).date();
        if (fmt == QLatin1String("MM") || fmt == QLatin1String("MONTH") ||
            fmt == QLatin1String("MON")) {
            d = QDate(d.year(), d.month(), 1);
        } else if (fmt == QLatin1String("YYYY") || fmt == QLatin1String("YEAR") ||
                   fmt == QLatin1String("YY")) {
            d = QDate(d.year(), 1, 1);
        }
        resultNumber(ctx, toDayNumber(d));
        return;
    }
    const int decimals = argc > 1 && !isNullish(argv[1]) ? sqlite3_value_int(argv[1]) : 0;
    const double scale = std::pow(10.0, decimals);
    // Nudge by a tiny epsilon so 1.15 * 100 does not truncate to 114.
    const double scaled = *value * scale;
    const double truncated = std::trunc(scaled + (scaled >= 0 ? 1e-9 : -1e-9)) / scale;
    resultNumber(ctx, truncated);
}

void mod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullish(argv[0]) || isNullish(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const double m = sqlite3_value_double(argv[0]);
    const double n = sqlite3_value_double(argv[1]);
    resultNumber(ctx, n == 0 ? m : m - n * std::trunc(m / n));
}

void substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0]) || isNullish(argv[1]) || (argc > 2 && isNullish(argv[2]))) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text =
        isNumeric(argv[0]) ? plainNumberText(sqlite3_value_double(argv[0])) : textOf(argv[0]);
    qint64 position = sqlite3_value_int64(argv[1]);
    const qint64 length = text.size();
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
        const double wanted = std::trunc(sqlite3_value_double(argv[2]));
        if (wanted < 1) {
            sqlite3_result_null(ctx);
            return;
        }
        count = std::min<qint64>(count, static_cast<qint64>(wanted));
    }
    resultText(ctx, text.mid(position - 1, count));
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

template <bool Left> void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0]) || isNullish(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text =
        isNumeric(argv[0]) ? plainNumberText(sqlite3_value_double(argv[0])) : textOf(argv[0]);
    const qint64 width = sqlite3_value_int64(argv[1]);
    const QString filler = argc > 2 ? textOf(argv[2]) : QStringLiteral(" ");
    if (width <= 0 || filler.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    if (text.size() >= width) {
        resultText(ctx, text.left(width));
        return;
    }
    QString fill;
    while (fill.size() < width - text.size()) {
        fill += filler;
    }
    fill.truncate(width - text.size());
    resultText(ctx, Left ? fill + text : text + fill);
}

void oraConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QString text;
    for (int i = 0; i < argc; ++i) {
        if (isNullish(argv[i])) {
            continue;
        }
        text +=
            isNumeric(argv[i]) ? plainNumberText(sqlite3_value_double(argv[i])) : textOf(argv[i]);
    }
    resultText(ctx, text);
}

void add(sqlite3* db, const char* name, int argc,
         void (*fn)(sqlite3_context*, int, sqlite3_value**)) {
    sqlite3_create_function_v2(db, name, argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fn,
                               nullptr, nullptr, nullptr);
}

} // namespace

std::optional<QString> formatOracleNumber(double value, const QString& rawMask) {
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
    const QString digits = QString::number(std::fabs(value), 'f', fractionDigits);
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
    if (integerDigits == QLatin1String("0") && integerPositions > 0 && fractionDigits > 0 &&
        firstZero < 0) {
        integerDigits.clear(); // 0.5 with 9.99 prints .50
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
    add(db, "NVL", 2, nvl);
    add(db, "NVL2", 3, nvl2);
    add(db, "DECODE", -1, decode);
    add(db, "TRUNC", 1, trunc);
    add(db, "TRUNC", 2, trunc);
    add(db, "TO_CHAR", 1, toChar);
    add(db, "TO_CHAR", 2, toChar);
    add(db, "TO_NUMBER", 1, toNumber);
    add(db, "TO_DATE", 1, toDate);
    add(db, "TO_DATE", 2, toDate);
    add(db, "SUBSTR", 2, substr);
    add(db, "SUBSTR", 3, substr);
    add(db, "UPPER", 1, upper);
    add(db, "LOWER", 1, lower);
    add(db, "GREATEST", -1, extreme<true>);
    add(db, "LEAST", -1, extreme<false>);
    add(db, "LPAD", 2, pad<true>);
    add(db, "LPAD", 3, pad<true>);
    add(db, "RPAD", 2, pad<false>);
    add(db, "RPAD", 3, pad<false>);
    add(db, "MOD", 2, mod);
    add(db, "ORA_CONCAT", -1, oraConcat);
    sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
}

} // namespace db::sqlite
