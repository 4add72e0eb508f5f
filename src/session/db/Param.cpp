#include "Param.h"

namespace db {

void Param::setFloat(double value) {
    type_ = ParamType::Float;
    value_ = value;
}

void Param::setInteger(qint64 value) {
    type_ = ParamType::Integer;
    value_ = value;
}

void Param::setText(const QString& value) {
    type_ = ParamType::Text;
    value_ = value.isEmpty() ? QVariant() : QVariant(value);
}

void Param::setDate(const QDateTime& value) {
    type_ = ParamType::Date;
    value_ = value.isValid() ? QVariant(value) : QVariant();
}

void Param::setDate(const QDate& value) {
    setDate(value.isValid() ? QDateTime(value, QTime(0, 0)) : QDateTime());
}

void Param::declare(ParamType type) {
    type_ = type;
    value_.clear();
}

void Param::clear() {
    value_.clear();
}

void Param::assign(const Param& other) {
    type_ = other.type_;
    value_ = other.value_;
}

Param* Params::find(const QString& name) {
    for (auto& p : items_) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0) {
            return &p;
        }
    }
    return nullptr;
}

const Param* Params::find(const QString& name) const {
    return const_cast<Params*>(this)->find(name);
}

QStringList Params::names() const {
    QStringList result;
    for (const auto& p : items_) {
        result << p.name();
    }
    return result;
}

void Params::rebuild(const QStringList& names) {
    std::vector<Param> rebuilt;
    rebuilt.reserve(static_cast<size_t>(names.size()));
    for (const auto& name : names) {
        Param param(name);
        if (const Param* old = find(name)) {
            param.assign(*old);
        }
        rebuilt.push_back(std::move(param));
    }
    items_ = std::move(rebuilt);
}

namespace {
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}
} // namespace

QStringList parameterNames(const QString& sql) {
    QStringList names;
    const qsizetype n = sql.size();
    QChar quote;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (c != u':') {
            continue;
        }
        if (i + 1 < n && sql.at(i + 1) == u':') {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && isNameChar(sql.at(end))) {
            ++end;
        }
        if (end > i + 1) {
            const QString name = sql.mid(i + 1, end - i - 1);
            if (!names.contains(name, Qt::CaseInsensitive)) {
                names << name;
            }
            i = end - 1;
        }
    }
    return names;
}

} // namespace db
