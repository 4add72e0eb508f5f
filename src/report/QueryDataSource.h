#pragma once

#include "report/DataSource.h"

namespace db {
class Query;
}

namespace report {

// A report data source over a database-layer query; the query stays the caller's.
//
// open() opens the query unless it is open already (an event may have prepared and opened it).
// first() runs the statement again only when this source has moved past the first row since it
// last saw the query open, so a freshly opened query is not executed twice; a query reopened
// behind its back may be run once more, which costs time but never gives wrong rows.
class QueryDataSource : public DataSource {
public:
    explicit QueryDataSource(db::Query& query);

    void open() override;
    void close() override;
    bool isOpen() const override;
    void first() override;
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override;
    QVariant value(int field) const override;

    db::Query& query() const { return query_; }

private:
    db::Query& query_;
    bool moved_ = false;
};

} // namespace report
