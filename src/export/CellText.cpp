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
