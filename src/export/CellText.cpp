#include "export/CellText.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace tableexport::detail {

bool isEmptyCell(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

QDate cellDate(const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return {};
}

bool isTextCell(const QVariant& value, ColumnType type) {
    return type == ColumnType::Text || (type == ColumnType::Date && !cellDate(value).isValid());
}

QString withoutControlCharacters(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        const char16_t unit = c.unicode();
        const bool control = unit < 0x20 || unit == 0x7F;
        if (control && unit != u'\t' && unit != u'\n' && unit != u'\r')
            c = QChar::ReplacementCharacter;
    }
    return result;
}

QString cutToCellLength(const QString& text) {
    if (text.size() <= MaxCellLength)
        return text;
    const QString mark = QStringLiteral("[…]");
    qsizetype keep = MaxCellLength - mark.size();
    // Never half of a surrogate pair.
    if (text[keep - 1].isHighSurrogate())
        --keep;
    return text.left(keep) + mark;
}

QString inertInSpreadsheet(const QString& text) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return u'\'' + text;
    return text;
}

QString cellText(const QVariant& value, ColumnType type, bool thousands) {
    if (isEmptyCell(value))
        return {};
    switch (type) {
    case ColumnType::Text:
        return value.toString();
    case ColumnType::Integer:
        return QString::number(std::llround(value.toDouble()));
    case ColumnType::Date: {
        const QDate date = cellDate(value);
        return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : value.toString();
    }
    case ColumnType::Money: {
        // The Brazilian locale gives the decimal comma and the dot between thousands whatever
        // the process locale is.
        QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
        if (!thousands)
            brasil.setNumberOptions(QLocale::OmitGroupSeparator);
        return brasil.toString(value.toDouble(), 'f', 2);
    }
    }
    return value.toString();
}

} // namespace tableexport::detail
