#pragma once

#include <hostdb/DemoData.h>

#include <QSet>
#include <libpq-fe.h>

namespace hostdb::pg {

// The server's sink for the demo-data generator: each INSERT prepared once on the server with its
// names translated and its values bound as text; a day number bound to a date column becomes
// that day's timestamp. Users become login roles. The caller owns the transaction.
class PgRowSink : public RowSink {
public:
    explicit PgRowSink(PGconn* connection);
    std::unique_ptr<Insert> prepare(const char* sql) override;
    void addUser(const QString& user, const QString& name, const QString& password) override;
    void grantCompany(const QString& user, qint64 company) override;

private:
    PGconn* connection_;
    QSet<Oid> dateTypes_;
    int statements_ = 0;
};

} // namespace hostdb::pg
