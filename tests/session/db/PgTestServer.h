#pragma once

#include <QString>
#include <libpq-fe.h>
#include <optional>

// Databases on the test cluster for the PostgreSQL cases: each test gets its own, made from a
// template (orafce, the CORVANTA stand-ins for SYSDATE and USER) that the process creates once and
// drops at its end.
namespace pgtest {

struct Server {
    QString uri; // of the cluster's postgres database, without the password
    QString password;
    QString host;
    QString port;
};

// The test cluster, or nothing outside CTest.
std::optional<Server> server();

// A new database with orafce and the stand-ins; its name.
QString createDatabase();
void dropDatabase(const QString& name);

// A connection as the superuser to `database`; fails the test when it cannot be made.
PGconn* connect(const QString& database);

// Runs SQL on a connection, throwing std::runtime_error with the server's text on failure.
void exec(PGconn* connection, const QString& sql);

} // namespace pgtest
