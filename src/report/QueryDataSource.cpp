/*
 * Passes a report's walk over its rows on to a database query, and notes in moved_ whether next()
 * has run since the last open, close or first.
 */
#include "report/QueryDataSource.h"

#include "session/db/Query.h"

namespace report {

QueryDataSource::QueryDataSource(db::Query& query)
    : query_(query) {}

void QueryDataSource::open() {
    if (query_.isOpen())
        return;
    query_.open();
    moved_ = false;
}

void QueryDataSource::close() {
    query_.close();
    moved_ = false;
}

bool QueryDataSource::isOpen() const {
    return query_.isOpen();
}

void QueryDataSource::first() {
    // A closed query is also sent through first(), whatever moved_ says.
    if (moved_ || !query_.isOpen())
        query_.first();
    moved_ = false;
}

void QueryDataSource::next() {
    query_.next();
    moved_ = true;
}

bool QueryDataSource::eof() const {
    // A closed query counts as exhausted, so a loop over the rows ends at once.
    return !query_.isOpen() || query_.eof();
}

QStringList QueryDataSource::fieldNames() const {
    QStringList names;
    for (int i = 0; i < query_.fieldCount(); ++i)
        names << query_.fieldName(i);
    return names;
}

QVariant QueryDataSource::value(int field) const {
    return query_.field(field).value();
}

} // namespace report
