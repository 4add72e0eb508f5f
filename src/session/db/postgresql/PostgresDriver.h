#pragma once

#include "../Driver.h"

namespace db::postgresql {

// The PostgreSQL driver with the Oracle dialect (PostgresDialect.h), on libpq.
//
// Adopting takes a host's PGconn*, which the driver never closes. Opening a connection of its own
// reads from the parameter list:
//   SERVER NAME   a postgresql:// URI (or a libpq connection string) with any of libpq's settings
//                 (sslmode, sslrootcert, service, ...), and/or
//   HOST, PORT, DATABASE   plain values, never read as a connection text
//   USER NAME (or USER_NAME), PASSWORD   override what the URI says
// Without a PASSWORD, libpq finds one as it always does (the URI, PGPASSWORD, the password file
// PGPASSFILE or ~/.pgpass).
// A connection that cannot be made fails with the server's (or libpq's) text, which never holds
// the password. The connection gives up after 10 s of connecting, and keepalives find a server
// that went away without closing. When the database offers CORVANTA.ABRE_SESSAO(), it is called
// to create the session's temporary objects.
class PostgresDriver : public Driver {
public:
    std::unique_ptr<DriverConnection> adopt(void* nativeHandle) override;
    std::unique_ptr<DriverConnection> open(const QStringList& params) override;
};

} // namespace db::postgresql
