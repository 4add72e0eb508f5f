#pragma once

#include "../Driver.h"

namespace db::sqlite {

// The SQLite driver with the Oracle dialect. Every connection it adopts or opens gets the Oracle
// functions (OracleFunctions.h); every statement is adapted once, when prepared
// (OracleDialect.h).
//
// Opening a connection of its own reads from the parameter list: "SERVER NAME" (the database
// file), "EXTENSION" (the server extension to load, if any), and "USER NAME" / "PASSWORD", with
// which it logs in through the server function CONNECT_SESSION when the extension offers it.
class SqliteDriver : public Driver {
public:
    std::unique_ptr<DriverConnection> adopt(void* nativeHandle) override;
    std::unique_ptr<DriverConnection> open(const QStringList& params) override;
};

} // namespace db::sqlite
