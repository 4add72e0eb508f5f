#include "Nls.h"

#include "session/db/DayNumber.h"

#include <QDate>
#include <QTime>

namespace hostdb::ext {

namespace {

// Reads 1 to maxDigits digits at pos; false when there is no digit there.
bool readNumber(const QString& text, qsizetype& pos, int maxDigits, int* value) {
    int digits = 0;
    int result = 0;
    while (pos < text.size() && digits < maxDigits && text.at(pos).isDigit()) {
        result = result * 10 + text.at(pos).digitValue();
        ++pos;
        ++digits;
    }
    *value = result;
    return digits > 0;
}

bool expect(const QString& text, qsizetype& pos, QChar c) {
    if (pos < text.size() && text.at(pos) == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

double parseNlsDate(const QString& input, NlsError* error, bool* ok) {
    *ok = false;
    const QString text = input.trimmed();
    const QString nonNumeric =
        QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was expected");
    qsizetype pos = 0;
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!readNumber(text, pos, 2, &day) || !expect(text, pos, u'/') ||
        !readNumber(text, pos, 2, &month) || !expect(text, pos, u'/') ||
        !readNumber(text, pos, 4, &year)) {
        error->message = nonNumeric;
        return 0;
    }
    if (pos < text.size()) {
        if (!expect(text, pos, u' ')) {
            error->message = QStringLiteral(
                "ORA-01830: date format picture ends before converting entire input string");
            return 0;
        }
        if (!readNumber(text, pos, 2, &hour) || !expect(text, pos, u':') ||
            !readNumber(text, pos, 2, &minute)) {
            error->message = nonNumeric;
            return 0;
        }
        if (expect(text, pos, u':') && !readNumber(text, pos, 2, &second)) {
            error->message = nonNumeric;
            return 0;
        }
        if (pos < text.size()) {
            error->message = QStringLiteral(
                "ORA-01830: date format picture ends before converting entire input string");
            return 0;
        }
    }
    if (month < 1 || month > 12) {
        error->message = QStringLiteral("ORA-01843: not a valid month");
        return 0;
    }
    if (year < 1) {
        error->message = QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, "
                                        "and not be 0");
        return 0;
    }
    const QDate date(year, month, 1);
    if (day < 1 || day > date.daysInMonth()) {
        error->message =
            QStringLiteral("ORA-01847: day of month must be between 1 and last day of month");
        return 0;
    }
    if (hour > 23) {
        error->message = QStringLiteral("ORA-01850: hour must be between 0 and 23");
        return 0;
    }
    if (minute > 59) {
        error->message = QStringLiteral("ORA-01851: minutes must be between 0 and 59");
        return 0;
    }
    if (second > 59) {
        error->message = QStringLiteral("ORA-01852: seconds must be between 0 and 59");
        return 0;
    }
    *ok = true;
    return db::toDayNumber(QDate(year, month, day)) +
           (hour * 3600 + minute * 60 + second) / 86400.0;
}

double parseNlsNumber(const QString& input, const NlsSettings& nls, bool* ok) {
    *ok = false;
    const QString text = input.trimmed();
    QString normal;
    normal.reserve(text.size());
    bool seenDecimal = false;
    bool seenDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit()) {
            normal.append(c);
            seenDigit = true;
        } else if ((c == u'-' || c == u'+') && i == 0) {
            normal.append(c);
        } else if (c == nls.decimalSeparator && !seenDecimal) {
            normal.append(u'.');
            seenDecimal = true;
        } else {
            return 0;
        }
    }
    if (!seenDigit) {
        return 0;
    }
    return normal.toDouble(ok);
}

QString formatNlsNumber(double value, int decimals, const NlsSettings& nls) {
    QString text = QString::number(value, 'f', decimals);
    return text.replace(u'.', nls.decimalSeparator);
}

} // namespace hostdb::ext
