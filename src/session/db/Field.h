#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

// One column value of a query's current row, with the usual conversions. A null value reads as
// an empty text, 0, or an invalid date-time.
class Field {
public:
    Field(QString name, QVariant value)
        : name_(std::move(name))
        , value_(std::move(value)) {}

    const QString& name() const { return name_; }
    const QVariant& value() const { return value_; }
    bool isNull() const { return value_.isNull(); }

    QString asString() const;
    double asFloat() const;
    qint64 asInteger() const;
    QDateTime asDateTime() const;
    QByteArray asBlob() const;

private:
    QString name_;
    QVariant value_;
};

} // namespace db
