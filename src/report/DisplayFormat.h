#pragma once

#include <QChar>
#include <QString>
#include <QVariant>

namespace report {

// The separators and default masks that turn values into printed text. The defaults are the
// Brazilian ones the reports are written for; a caller may substitute its workstation's.
struct FormatSettings {
    QChar thousandSeparator = QLatin1Char('.');
    QChar decimalSeparator = QLatin1Char(',');
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
};

// Formats a number with a mask of up to three sections "positive;negative;zero". In a section,
// '0' is a digit always printed, '#' a digit printed when significant, ',' asks for thousands
// separators, '.' places the decimal separator; other characters (and text in quotes) print as
// they are. With one section a negative number gets a leading minus; with a negative section the
// absolute value is printed through it. A value that rounds to zero prints as zero, never "-0,00".
QString formatNumber(double value, const QString& mask, const FormatSettings& settings);

// Formats a date-time with a mask of d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss ('m' right after
// an hour means minutes); '/' and ':' print as the settings' separators, quoted text as it is.
QString formatDateTime(const QDateTime& value, const QString& mask, const FormatSettings& settings);

// The text a data component prints for a value. An empty mask gives the default text: dates in
// the short date format with the time appended (long time format) when it is not midnight,
// numbers in plain form with the settings' decimal separator, anything else as its string. A
// number mask on a text that reads as a number formats that number; a null value prints nothing.
QString formatValue(const QVariant& value, const QString& mask, const FormatSettings& settings);

} // namespace report
