#include "Session.h"

namespace hostdb::ext {

Session::~Session() {
    // By the time SQLite destroys the functions that share this session, the connection has no
    // statement left (it would not close otherwise), so there is nothing to finalize here.
    cache_.clear();
}

Session::Lease::~Lease() {
    if (!stmt_) {
        return;
    }
    if (owned_) {
        sqlite3_finalize(stmt_);
    } else {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

Session::Lease Session::statement(const char* sql, QString* error) {
    auto found = cache_.find(sql);
    if (found != cache_.end()) {
        // A routine reached again while its statement runs (a nested call) gets a statement of
        // its own.
        if (!sqlite3_stmt_busy(found->second)) {
            return Lease(found->second, false);
        }
    }
    if (!closeHookConnected_) {
        // The virtual table gets disconnected when the schema is reset; touching it connects it
        // again, so that closing the connection still releases the cache.
        sqlite3_exec(db_, "SELECT 1 FROM temp.CORVANTA_SESSAO", nullptr, nullptr, nullptr);
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(stmt);
        return Lease(nullptr, false);
    }
    if (found != cache_.end() || !closeHookConnected_) {
        return Lease(stmt, true);
    }
    cache_.emplace(sql, stmt);
    return Lease(stmt, false);
}

void Session::releaseStatements() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (sqlite3_stmt_busy(it->second)) {
            ++it;
        } else {
            sqlite3_finalize(it->second);
            it = cache_.erase(it);
        }
    }
}

} // namespace hostdb::ext
