#pragma once

#include "Api.h"
#include "Nls.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace hostdb::ext {

// One inconsistency found by a failed online accounting, kept until GRAVA_INCONSISTENCIA writes
// it into the session's list or ZERA_INCONSISTENCIA drops it.
struct Inconsistency {
    qint64 company = 0;
    double date = 0;
    qint64 key = 0;
    QString kind;
    QString document;
    QString description;
};

// The state of one database session (one SQLite connection): who is logged in, the current
// company, the NLS settings, the recorded accounting failure, and the statements the server
// routines run on the connection.
//
// Statements are prepared once per connection and kept, because the report calls the finance
// routines for every row. A connection with prepared statements cannot close, so the session
// finalizes them when SQLite disconnects the session's virtual table, which it does first thing
// when the connection is being closed (see Extension.cpp).
class Session {
public:
    explicit Session(sqlite3* db)
        : db_(db) {}
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    sqlite3* db() const { return db_; }

    // A prepared statement for sql, reset and with its bindings cleared when the lease ends. sql
    // must be a string literal: its address is the cache key.
    class Lease {
    public:
        Lease(sqlite3_stmt* stmt, bool owned)
            : stmt_(stmt)
            , owned_(owned) {}
        Lease(Lease&& other) noexcept
            : stmt_(other.stmt_)
            , owned_(other.owned_) {
            other.stmt_ = nullptr;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        sqlite3_stmt* get() const { return stmt_; }
        explicit operator bool() const { return stmt_ != nullptr; }

    private:
        sqlite3_stmt* stmt_;
        bool owned_;
    };

    // On failure the lease is empty and error holds SQLite's message.
    Lease statement(const char* sql, QString* error);

    // Finalizes every cached statement that is not running. Called when the connection closes.
    void releaseStatements();
    void setCloseHookConnected(bool connected) { closeHookConnected_ = connected; }

    QString user;       // upper case; empty until CONNECT_SESSION succeeds
    qint64 company = 0; // PKG_ZENTA's current company
    NlsSettings nls;
    std::vector<Inconsistency> inconsistencies;

private:
    sqlite3* db_;
    std::map<const char*, sqlite3_stmt*> cache_;
    bool closeHookConnected_ = false;
};

using SessionRef = std::shared_ptr<Session>;

} // namespace hostdb::ext
