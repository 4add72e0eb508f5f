#include "Query.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "Driver.h"

namespace db {

Query::Query(QString connectionName)
    : connectionName_(std::move(connectionName)) {}

Query::~Query() {
    dropStatement();
}

void Query::setConnectionName(const QString& name) {
    if (name.compare(connectionName_, Qt::CaseInsensitive) != 0) {
        dropStatement();
    }
    connectionName_ = name;
}

void Query::setSql(const QStringList& lines) {
    lines_ = lines;
    textChanged();
}

void Query::setSqlText(const QString& text) {
    setSql(text.split(u'\n'));
}

void Query::addSql(const QString& line) {
    lines_ << line;
    textChanged();
}

void Query::deleteSqlLine(int index) {
    lines_.removeAt(index);
    textChanged();
}

void Query::clearSql() {
    lines_.clear();
    textChanged();
}

void Query::textChanged() {
    close();
    if (statement_ && connection_) {
        connection_->detach(this);
    }
    statement_.reset();
    params_.rebuild(parameterNames(sqlText()));
}

Param& Query::param(const QString& name) {
    if (Param* p = params_.find(name)) {
        return *p;
    }
    throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

Connection& Query::connection() {
    Connection* c = Connection::find(connectionName_);
    if (c == nullptr) {
        throw DatabaseError(QStringLiteral("Unknown database: %1").arg(connectionName_));
    }
    return *c;
}

DriverStatement& Query::statement() {
    Connection& c = connection();
    DriverConnection& driverConnection = c.driverConnection();
    if (statement_ && (connection_ != &c || connectionGeneration_ != c.generation())) {
        dropStatement();
    }
    if (!statement_) {
        statement_ = driverConnection.prepare(sqlText());
        connection_ = &c;
        connectionGeneration_ = c.generation();
        c.attach(this);
    }
    return *statement_;
}

void Query::dropStatement() {
    open_ = false;
    fieldNames_.clear();
    if (connection_) {
        connection_->detach(this);
    }
    statement_.reset();
    connection_ = nullptr;
}

void Query::connectionGone() {
    statement_.reset();
    open_ = false;
    fieldNames_.clear();
    connection_ = nullptr;
}

void Query::exec() {
    close();
    DriverStatement& s = statement();
    try {
        s.execute(params_);
    } catch (...) {
        s.reset();
        throw;
    }
    s.reset();
}

void Query::open() {
    if (open_) {
        return;
    }
    if (beforeOpen) {
        beforeOpen(*this);
    }
    DriverStatement& s = statement();
    try {
        s.execute(params_);
    } catch (...) {
        s.reset();
        throw;
    }
    fieldNames_.clear();
    for (int i = 0; i < s.columnCount(); ++i) {
        fieldNames_ << s.columnName(i);
    }
    open_ = true;
    rowsFetched_ = s.hasRow() ? 1 : 0;
    if (afterOpen) {
        afterOpen(*this);
    }
}

void Query::close() {
    if (open_ && statement_) {
        statement_->reset();
    }
    open_ = false;
}

bool Query::eof() const {
    return !open_ || !statement_ || !statement_->hasRow();
}

void Query::next() {
    if (eof()) {
        return;
    }
    statement_->next();
    if (statement_->hasRow()) {
        ++rowsFetched_;
    }
}

void Query::first() {
    if (!open_) {
        open();
        return;
    }
    statement_->reset();
    statement_->execute(params_);
    rowsFetched_ = statement_->hasRow() ? 1 : 0;
}

int Query::recordCount() {
    Connection& c = connection();
    auto counter = c.driverConnection().prepare(
        QStringLiteral("SELECT COUNT(*) FROM (\n%1\n) COUNTED").arg(sqlText()));
    counter->execute(params_);
    const int count = counter->hasRow() ? counter->columnValue(0).toInt() : 0;
    counter->reset();
    return count;
}

int Query::fieldIndex(const QString& name) const {
    for (int i = 0; i < fieldNames_.size(); ++i) {
        if (fieldNames_.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

Field Query::field(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0) {
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    }
    return field(index);
}

Field Query::field(int index) const {
    if (index < 0 || index >= fieldCount()) {
        throw DatabaseError(QStringLiteral("Field index out of range: %1").arg(index));
    }
    if (eof()) {
        return Field(fieldNames_.at(index), QVariant());
    }
    return Field(fieldNames_.at(index), statement_->columnValue(index));
}

} // namespace db
