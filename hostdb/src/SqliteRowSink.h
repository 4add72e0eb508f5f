#pragma once

#include <hostdb/DemoData.h>

namespace hostdb {

// The embedded database's sink: prepared INSERTs on the connection, users with a salted hash.
class SqliteRowSink : public RowSink {
public:
    explicit SqliteRowSink(sqlite3* db)
        : db_(db) {}
    std::unique_ptr<Insert> prepare(const char* sql) override;
    void addUser(const QString& user, const QString& name, const QString& password) override;
    void grantCompany(const QString& user, qint64 company) override;

private:
    sqlite3* db_;
};

} // namespace hostdb
