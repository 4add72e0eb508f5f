#include "Field.h"

#include "DatabaseError.h"
#include "DayNumber.h"

#include <cmath>

namespace db {

namespace {
[[noreturn]] void conversionFailed(const QString& name, const QVariant& value, const char* target) {
    throw DatabaseError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                            .arg(value.toString(), QLatin1String(target), name));
}

QString numberText(double value) {
    // Whole numbers print without decimals, as a database client shows them.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return QString::number(static_cast<qint64>(value));
    }
    return QString::number(value, 'g', 15);
}
} // namespace

QString Field::asString() const {
    switch (value_.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Double:
        return numberText(value_.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime dt = value_.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value_.toByteArray());
    default:
        return value_.toString();
    }
}

double Field::asFloat() const {
    if (value_.isNull()) {
        return 0.0;
    }
    if (value_.typeId() == QMetaType::QDateTime) {
        return toDayNumber(value_.toDateTime());
    }
    bool ok = false;
    const double result = value_.toDouble(&ok);
    if (!ok) {
        // Text from the server may carry a comma as decimal separator.
        const double viaComma = value_.toString().trimmed().replace(u',', u'.').toDouble(&ok);
        if (ok) {
            return viaComma;
        }
        conversionFailed(name_, value_, "floating point");
    }
    return result;
}

qint64 Field::asInteger() const {
    if (value_.isNull()) {
        return 0;
    }
    if (value_.typeId() == QMetaType::LongLong || value_.typeId() == QMetaType::Int) {
        return value_.toLongLong();
    }
    bool ok = false;
    const qint64 whole = value_.toString().trimmed().toLongLong(&ok);
    if (ok) {
        return whole;
    }
    return static_cast<qint64>(std::llround(asFloat()));
}

QDateTime Field::asDateTime() const {
    if (value_.isNull()) {
        return {};
    }
    switch (value_.typeId()) {
    case QMetaType::QDateTime:
        return value_.toDateTime();
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return fromDayNumber(value_.toDouble());
    default: {
        const QString text = value_.toString().trimmed();
        for (const auto* format : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd/MM/yyyy"}) {
            const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
            if (dt.isValid()) {
                return dt;
            }
        }
        conversionFailed(name_, value_, "date");
    }
    }
}

QByteArray Field::asBlob() const {
    if (value_.typeId() == QMetaType::QString) {
        return value_.toString().toUtf8();
    }
    return value_.toByteArray();
}

} // namespace db
