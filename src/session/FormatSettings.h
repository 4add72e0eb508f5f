#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// The library's formatting settings: how dates and numbers become text when the library sends
// them to the server as text or shows them in captions. The server session's NLS settings read
// the same forms back (dates dd/mm/yyyy, decimal comma).
struct FormatSettings {
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
};

// The library-wide settings (one instance per loaded library).
FormatSettings& formatSettings();

// A date as text: the short date, with " hh:mm:ss" appended when the time is not midnight.
QString dateTimeToText(const QDateTime& value);
// A number as text: no thousands separators, the decimal separator of the settings, only as
// many decimals as the value needs.
QString floatToText(double value);
// Any value as text with the settings above (null gives an empty text).
QString variantToText(const QVariant& value);
