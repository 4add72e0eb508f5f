#pragma once

#include <hostdb/DemoData.h>
#include <hostdb/HostDb.h>

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <libpq-fe.h>

// The host database on a PostgreSQL server: the same objects and server routines as the embedded
// one, for workstations that share one database. Addresses are postgresql:// URIs
// (postgresql://[user@]host[:port]/database[?setting=value&...]) that libpq reads whole, so every
// libpq setting works as in libpq's own programs: sslmode=verify-full with sslrootcert, a service
// (postgresql:///?service=NAME), PGPASSFILE. A password never travels inside one here: it is given
// apart (an empty one leaves libpq to find it) and never printed. Failures throw HostDbError with
// the server's text.
namespace hostdb::pg {

// True for a postgresql:// or postgres:// URI.
bool isServerUri(const QString& text);

// uri without a password in it (its user part's, or a password parameter's), fit to print,
// however malformed it is.
QString printableUri(const QString& uri);

// Creates the database the URI names, itself or through its service (it must not exist), logged
// in as the URI's user, a superuser, with superuserPassword: orafce, the schemas, tables, views
// and indexes, the support schema CORVANTA, the server routines and the reference rows (server
// clock, message catalogue); no users and no business data. Every connection to it searches
// corvanta, oracle, pg_catalog and public, reads dates as DMY and uses this workstation's time
// zone. A failure leaves no database.
void createDatabase(const QString& uri, const QString& superuserPassword);

// createDatabase, then the demo data from the same generator as the embedded database's (the same
// seed and anchor give the same rows), its users as login roles with options.password. Roles
// belong to the whole server: a demo user that exists already gets the new password.
void createDemoDatabase(const QString& uri, const QString& superuserPassword,
                        const DemoOptions& options);

// Drops the database the URI names, with whatever is connected to it; nothing when it is absent.
void dropDatabase(const QString& uri, const QString& superuserPassword);

// A plain connection as user (folded to lower case, as the server names roles). The caller
// closes it with closeConnection.
PGconn* connect(const QString& uri, const QString& user, const QString& password);

// Opens a session as a host does: logs in (the server refuses a wrong user or password with its
// own text), opens the session's objects (CORVANTA.ABRE_SESSAO), sets the suite's NLS and, when
// company is not 0, the current company (which the user must be permitted to see). Nothing stays
// open on failure.
PGconn* openSession(const QString& uri, const QString& user, const QString& password,
                    qint64 company = 0);

void closeConnection(PGconn* connection);

// Runs one or more statements.
void exec(PGconn* connection, const QString& sql);

// Administration on a superuser's connection to the host database: a database user (login role,
// its ZENTA.USUARIO row and its grants) and the companies it may see.
void createUser(PGconn* admin, const QString& user, const QString& password,
                const QString& name = {});
void grantCompany(PGconn* admin, const QString& user, qint64 company);

// The server clock (ZENTA.RELOGIO_SERVIDOR), as on the embedded database; needs a connection that
// may write it (the superuser's).
void setServerClockOffset(PGconn* connection, qint64 seconds);
void setServerClockFixed(PGconn* connection, const QDateTime& at);
void resetServerClock(PGconn* connection);

// A statement written for the embedded database, with the server's names: flattened names become
// schema-qualified ones, the session tables pg_temp's, SYSDATE() and USER() the support schema's
// functions, "?N" placeholders "$N". For tools and tests that speak to both engines in one text.
QString serverStatement(const QString& embeddedSql);

// The parameters a host hands to the library, into the session's ZENTA.ZENTA_SESSION.
void writeSessionParameters(PGconn* connection, const QList<QPair<QString, QString>>& parameters);

} // namespace hostdb::pg
