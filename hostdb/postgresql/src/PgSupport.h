#pragma once

#include <hostdb/HostDb.h>

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <libpq-fe.h>
#include <memory>
#include <vector>

// Small libpq helpers shared by the PostgreSQL side of the host library.
namespace hostdb::pg::detail {

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The server's message of a failed result or connection, without libpq's trailing line break
// and severity prefix ("ERROR:  ").
QString serverMessage(PGconn* connection, const PGresult* result = nullptr);

// Throws HostDbError unless result succeeded.
Result check(PGconn* connection, PGresult* result);

// Runs sql with the parameters bound server-side, as text (a null QVariant is NULL).
Result run(PGconn* connection, const QString& sql, const QVariantList& params = {});

// A value as the text PostgreSQL reads for it; empty optional for NULL.
QByteArray parameterText(const QVariant& value);

// A day number (days since 30/12/1899, the time as the fraction) as a timestamp text.
QByteArray timestampText(double dayNumber);

// A connection with every libpq setting of the URI (sslmode, sslrootcert, service, ...) but its
// password, the user, password and, when not empty, the database overriding it. An empty password
// leaves libpq to find one as it always does (PGPASSWORD, the password file).
PGconn* connectTo(const QString& uri, const QString& user, const QString& password,
                  const QString& database = {});

// The database a URI names, itself or through its service (or PGDATABASE); an empty string when
// none does. Throws HostDbError when libpq cannot read the URI or its service.
QString databaseOf(const QString& uri);

} // namespace hostdb::pg::detail
