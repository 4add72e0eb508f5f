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

// Connection keywords for the URI, overriding user, password and, when not empty, the database.
PGconn* connectTo(const QString& uri, const QString& user, const QString& password,
                  const QString& database = {});

// The database a URI names, or an empty string.
QString databaseOf(const QString& uri);

} // namespace hostdb::pg::detail
