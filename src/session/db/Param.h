#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {

// The type a parameter was set as. Unknown means never set nor declared: it binds as NULL.
enum class ParamType { Unknown, Float, Integer, Text, Date };

// One named parameter of a statement. The value keeps the type it was set as; dates are held as
// date-times and bound as day numbers. An empty text binds as NULL, as on the suite's database.
class Param {
public:
    explicit Param(QString name = {})
        : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    ParamType type() const { return type_; }
    const QVariant& value() const { return value_; }
    bool isNull() const { return value_.isNull(); }

    void setFloat(double value);
    void setInteger(qint64 value);
    void setText(const QString& value);
    void setDate(const QDateTime& value);
    void setDate(const QDate& value);
    // Gives the parameter a type without a value; it binds as NULL.
    void declare(ParamType type);
    void clear();
    // Takes type and value from another parameter (used to copy values between queries).
    void assign(const Param& other);

private:
    QString name_;
    ParamType type_ = ParamType::Unknown;
    QVariant value_;
};

// The parameters of one statement, in order of first appearance. Names compare case-insensitively.
class Params {
public:
    int count() const { return static_cast<int>(items_.size()); }
    Param& at(int index) { return items_.at(static_cast<size_t>(index)); }
    const Param& at(int index) const { return items_.at(static_cast<size_t>(index)); }
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    QStringList names() const;

    // Replaces the list by the given names, keeping the values of names that remain.
    void rebuild(const QStringList& names);

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<Param> items_;
};

// The parameter names of a SQL text, in order of first appearance, each once (case-insensitive).
// A parameter is a colon followed by a name, found everywhere outside string literals and quoted
// identifiers -- inside comments too, which is why switched-off sections double their colons. A
// doubled colon "::" is a literal colon and starts no parameter.
QStringList parameterNames(const QString& sql);

} // namespace db
