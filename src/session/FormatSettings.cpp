/*
 * Converts dates, numbers and variants to text through one shared settings object, so a change to
 * it affects later conversions. variantToText chooses by stored type and passes dates and
 * floating-point values to the other two functions.
 */
#include "FormatSettings.h"

#include <cmath>

FormatSettings& formatSettings() {
    static FormatSettings settings;
    return settings;
}

QString dateTimeToText(const QDateTime& value) {
    if (!value.isValid()) {
        return {};
    }
    QString text = value.date().toString(formatSettings().shortDateFormat);
    if (value.time() != QTime(0, 0)) {
        text += value.time().toString(QStringLiteral(" hh:mm:ss"));
    }
    return text;
}

QString floatToText(double value) {
    // NaN fails the equality and infinity the bound, so the cast stays in range; -0.0 becomes "0".
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        return QString::number(static_cast<qint64>(value));
    }
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', formatSettings().decimalSeparator);
    return text;
}

QString variantToText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Double:
    case QMetaType::Float:
        return floatToText(value.toDouble());
    case QMetaType::QDate:
        // Midnight makes dateTimeToText leave the time out.
        return dateTimeToText(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return dateTimeToText(value.toDateTime());
    default:
        return value.toString();
    }
}
