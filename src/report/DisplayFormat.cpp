/*
 * Turns numbers, date-times and variants into printed text under a mask. formatValue picks the
 * path by the value's type and the mask: dates go to formatDateTime, numbers and texts that read
 * as numbers go to formatNumber, and other values print as their string. formatNumber splits the
 * mask at ';', parses the section it needs into a NumberSection and renders the absolute value
 * through it. Nothing is kept between calls; separators come from the settings passed in.
 */
#include "report/DisplayFormat.h"

#include <QDateTime>
#include <QStringList>
#include <cmath>

namespace report {

namespace {

// One mask section after parsing, with the quotes removed from prefix and suffix. For "#,##0.0#"
// it holds integerZeros 1, minDecimals 1, maxDecimals 2 and thousands true.
struct NumberSection {
    QString prefix;
    QString suffix;
    int integerZeros = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
};

// Splits a mask into sections at ';' outside quotes.
QStringList splitSections(const QString& mask) {
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections.append(current);
            current.clear();
            continue;
        }
        // Quote characters stay in the section, since parseSection needs them to tell literal text
        // from placeholders.
        current.append(c);
    }
    // The last section is added even when empty, so the list has at least one entry and
    // formatNumber can take first() for an empty mask.
    sections.append(current);
    return sections;
}

NumberSection parseSection(const QString& section) {
    NumberSection s;
    bool inNumber = false;
    bool afterPoint = false;
    bool numberDone = false;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (inNumber || numberDone ? s.suffix : s.prefix).append(c);
            continue;
        }
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#');
        const bool numberChar = placeholder || c == QLatin1Char(',') || c == QLatin1Char('.');
        // Only the first run of number characters is the pattern; later ones print as text, so "0
        // 0" gives the suffix " 0".
        if (numberChar && !numberDone) {
            inNumber = true;
            if (c == QLatin1Char(','))
                s.thousands = true;
            else if (c == QLatin1Char('.'))
                afterPoint = true;
            else if (afterPoint) {
                // A '0' raises the minimum to its own position: "0.0#" gives one or two decimals,
                // "0.#0" gives two.
                ++s.maxDecimals;
                if (c == QLatin1Char('0'))
                    s.minDecimals = s.maxDecimals;
            } else if (c == QLatin1Char('0')) {
                ++s.integerZeros;
            }
            continue;
        }
        if (inNumber) {
            inNumber = false;
            numberDone = true;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        (numberDone ? s.suffix : s.prefix).append(c);
    }
    return s;
}

QString applySection(double magnitude, const NumberSection& s, bool minus,
                     const FormatSettings& settings) {
    // QString::number writes '.' whatever the locale, so the split below can rely on it.
    QString digits = QString::number(magnitude, 'f', s.maxDecimals);
    QString integerPart = digits;
    QString fraction;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        integerPart = digits.left(point);
        fraction = digits.mid(point + 1);
    }
    // 1.5 under "0.0#" starts as "1.50" and loses one zero; minDecimals stops the loop there.
    while (fraction.size() > s.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Under "#.00" the value 0.5 prints as ",50" with the default separators.
    if (integerPart == QLatin1String("0") && s.integerZeros == 0)
        integerPart.clear();
    // Zeros are added before grouping so that they are grouped too: 5 under "0,000" becomes
    // "0005", then "0.005".
    while (integerPart.size() < s.integerZeros)
        integerPart.prepend(QLatin1Char('0'));
    if (s.thousands) {
        // Working from the right keeps the remaining positions valid: 1234567 becomes "1234.567",
        // then "1.234.567".
        for (qsizetype i = integerPart.size() - 3; i > 0; i -= 3)
            integerPart.insert(i, settings.thousandSeparator);
    }
    // The minus follows the prefix: -5 under "R$ 0.00" prints "R$ -5,00".
    QString out = s.prefix;
    if (minus)
        out.append(QLatin1Char('-'));
    out.append(integerPart);
    if (!fraction.isEmpty())
        out.append(settings.decimalSeparator).append(fraction);
    out.append(s.suffix);
    return out;
}

bool isNumberMask(const QString& mask) {
    for (const QChar c : mask) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            return true;
    }
    return false;
}

QString plainNumber(const QVariant& value, const FormatSettings& settings) {
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // Fifteen significant digits hide binary rounding noise: the sum 0.1 + 0.2 prints as 0,3.
        QString text = QString::number(value.toDouble(), 'g', 15);
        text.replace(QLatin1Char('.'), settings.decimalSeparator);
        return text;
    }
    return value.toString();
}

// Goes by the stored type, so a string of digits is not numeric here; formatValue parses such
// texts itself.
bool isNumeric(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

QString formatNumber(double value, const QString& mask, const FormatSettings& settings) {
    const QStringList sections = splitSections(mask);
    const NumberSection first = parseSection(sections.first());
    // Decide the sign on the rounded value, so a tiny negative prints as zero.
    const double rounded = std::round(std::abs(value) * std::pow(10.0, first.maxDecimals)) /
                           std::pow(10.0, first.maxDecimals);
    // -0.004 under "0.00" rounds to 0 and counts as zero; -0.006 rounds to 0.01 in magnitude and
    // stays negative.
    const bool zero = rounded == 0.0;
    const bool negative = value < 0 && !zero;
    // A missing or empty zero section falls back to the first section.
    if (zero && sections.size() >= 3 && !sections.at(2).isEmpty())
        return applySection(0.0, parseSection(sections.at(2)), false, settings);
    // No minus is added here because the section shows the sign in its own way: -5 under
    // "0.00;(0.00)" prints "(5,00)".
    if (negative && sections.size() >= 2 && !sections.at(1).isEmpty())
        return applySection(std::abs(value), parseSection(sections.at(1)), false, settings);
    return applySection(std::abs(value), first, negative, settings);
}

QString formatDateTime(const QDateTime& value, const QString& mask,
                       const FormatSettings& settings) {
    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask.at(i);
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = mask.indexOf(c, i + 1);
            // An unclosed quote runs to the end of the mask.
            const qsizetype stop = end < 0 ? mask.size() : end;
            out.append(mask.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < mask.size() && mask.at(i + run).toLower() == lower)
            ++run;
        const bool twoDigits = run >= 2;
        auto number = [&](int n, int width) {
            return QString::number(n).rightJustified(width, QLatin1Char('0'));
        };
        switch (lower.unicode()) {
        case 'd':
            out.append(number(value.date().day(), twoDigits ? 2 : 1));
            break;
        case 'm':
            if (lastWasHour)
                out.append(number(value.time().minute(), twoDigits ? 2 : 1));
            else
                out.append(number(value.date().month(), twoDigits ? 2 : 1));
            break;
        case 'y':
            // The year 2005 gives "05" for one or two letters and "2005" for three or more.
            out.append(run >= 3 ? number(value.date().year(), 4)
                                : number(value.date().year() % 100, 2));
            break;
        case 'h':
            out.append(number(value.time().hour(), twoDigits ? 2 : 1));
            break;
        case 'n':
            out.append(number(value.time().minute(), twoDigits ? 2 : 1));
            break;
        case 's':
            out.append(number(value.time().second(), twoDigits ? 2 : 1));
            break;
        case '/':
            out.append(QString(run, settings.dateSeparator));
            break;
        case ':':
            out.append(QString(run, settings.timeSeparator));
            break;
        default:
            out.append(mask.mid(i, run));
            break;
        }
        // Separators, spaces and quoted text leave the flag alone, so "hh:mm" gives minutes; an
        // unquoted letter other than h clears it, and the next m is a month.
        if (lower == QLatin1Char('h'))
            lastWasHour = true;
        else if (lower.isLetter())
            lastWasHour = false;
        i += run;
    }
    return out;
}

QString formatValue(const QVariant& value, const QString& mask, const FormatSettings& settings) {
    if (value.isNull() || !value.isValid())
        return {};
    const int type = value.typeId();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        const QDateTime dt =
            type == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (!mask.isEmpty() && !isNumberMask(mask))
            return formatDateTime(dt, mask, settings);
        // Reached with no mask or with a number mask, which has no effect on a date.
        QString text = formatDateTime(dt, settings.shortDateFormat, settings);
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + formatDateTime(dt, settings.longTimeFormat, settings);
        return text;
    }
    if (mask.isEmpty())
        return isNumeric(value) ? plainNumber(value, settings) : value.toString();
    if (isNumberMask(mask)) {
        if (isNumeric(value))
            return formatNumber(value.toDouble(), mask, settings);
        bool ok = false;
        // Parsing takes '.' as the decimal point: "12.5" is formatted, while "12,5" fails and
        // prints unchanged.
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok ? formatNumber(number, mask, settings) : value.toString();
    }
    return value.toString();
}

} // namespace report
