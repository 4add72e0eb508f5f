#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <sqlite3.h>
#include <stdexcept>

// The embedded host database: a SQLite file that stands in for the suite's server, for hosts,
// tools and tests. The report library never links this; it reaches the same objects through
// whatever connection it is handed.
namespace hostdb {

// A failure of a host database operation; the message is SQLite's or the server routine's text
// (ORA- texts from the extension).
class HostDbError : public std::runtime_error {
public:
    explicit HostDbError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The server extension's file: the environment variable CORVANTA_HOSTDB_EXTENSION when set, else
// libcorvanta_hostdb_ext.so in ../lib next to the running executable when it is there, else the
// file this build produced.
QString extensionPath();

// Creates the host database file at path with every table, view and index and the reference rows
// (server clock, message catalogue); no users and no business data. Fails when the file exists.
void createDatabase(const QString& path);

// True when path is a SQLite file marked as a host database.
bool isHostDatabase(const QString& path);

// Opens a connection on an existing host database and loads the server extension into it (which
// creates the session's TEMP tables), without logging in. extension empty: extensionPath().
// The caller closes it with closeConnection.
sqlite3* openConnection(const QString& path, const QString& extension = {});

// Opens a session as a host does: openConnection, log in (CONNECT_SESSION), set the suite's NLS
// settings and, when company is not 0, make it the current company (the user must be permitted to
// see it). Throws HostDbError with "ORA-01017 ..." on a wrong user or password; nothing stays
// open on failure.
sqlite3* openSession(const QString& path, const QString& user, const QString& password,
                     qint64 company = 0, const QString& extension = {});

// Closes a connection from openConnection or openSession (null is allowed).
void closeConnection(sqlite3* db);

// Runs one or more statements; throws HostDbError with the database's text.
void exec(sqlite3* db, const QString& sql);

// Adds the database user (stored upper case) or changes its password; the password is stored
// only as a salted hash.
void setUserPassword(sqlite3* db, const QString& user, const QString& password,
                     const QString& name = {});

// Lets the user see the company (PERMISSAO_EMPRESA, EMPRESAS_PERMITIDAS).
void grantCompany(sqlite3* db, const QString& user, qint64 company);

// The server clock, kept in the file so that every connection sees the same one: the workstation
// clock moved by seconds, or a fixed moment. resetServerClock returns to the workstation clock.
void setServerClockOffset(sqlite3* db, qint64 seconds);
void setServerClockFixed(sqlite3* db, const QDateTime& at);
void resetServerClock(sqlite3* db);

// Writes the parameters a host hands to the library into the session table ZENTA__ZENTA_SESSION:
// one row per pair, NAME "*BDE*" + name, C_VALUE value, N_VALUE the position (1, 2, ...). Needs a
// connection with the extension loaded; the rows belong to that session.
void writeSessionParameters(sqlite3* db, const QList<QPair<QString, QString>>& parameters);

} // namespace hostdb
