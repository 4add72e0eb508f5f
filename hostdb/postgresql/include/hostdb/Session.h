#pragma once

#include <hostdb/HostDb.h>

#include <QList>
#include <QPair>
#include <QString>
#include <libpq-fe.h>

// A host's session on a host database of either engine, chosen by its address: a postgresql://
// URI names a database on a server, anything else an embedded file. Hosts and batch programs log
// in through this, so that the engine is decided in one place.
namespace hostdb {

enum class Engine { Embedded, Server };

Engine engineOf(const QString& address);

// The report library's database driver that takes this engine's handle: "ORACLE" for the
// embedded database (a sqlite3*), "POSTGRESQL" for a server (a PGconn*).
QString libraryDriver(Engine engine);

// The address fit to print: without a password in it (a file's name as given).
QString printableAddress(const QString& address);

class Session {
public:
    // Logs in as hostdb::openSession or hostdb::pg::openSession does; throws HostDbError with the
    // database's refusal.
    Session(const QString& address, const QString& user, const QString& password,
            qint64 company = 0);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Engine engine() const { return server_ != nullptr ? Engine::Server : Engine::Embedded; }
    // The open connection as the library takes it: a sqlite3* or a PGconn*.
    void* handle() const;
    QString libraryDriver() const { return hostdb::libraryDriver(engine()); }

    // The parameters a host hands to the library, into the session's ZENTA.ZENTA_SESSION.
    void writeSessionParameters(const QList<QPair<QString, QString>>& parameters);

private:
    sqlite3* embedded_ = nullptr;
    PGconn* server_ = nullptr;
};

} // namespace hostdb
