#pragma once

#include "session/db/Connection.h"

#include <QString>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

// An in-memory SQLite database standing in for a host's open connection, with the two server
// functions the dialect relies on (SYSDATE and USER) answering fixed values.
class MemoryDatabase {
public:
    explicit MemoryDatabase(const QString& connectionName = QStringLiteral("Data_Base")) {
        if (sqlite3_open(":memory:", &handle_) != SQLITE_OK) {
            throw std::runtime_error("cannot open an in-memory database");
        }
        sqlite3_create_function(
            handle_, "SYSDATE", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, 46371.5); },
            nullptr, nullptr);
        sqlite3_create_function(
            handle_, "USER", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context* ctx, int, sqlite3_value**) {
                sqlite3_result_text(ctx, "ANA", -1, SQLITE_STATIC);
            },
            nullptr, nullptr);
        connection_ = std::make_unique<db::Connection>(connectionName);
        connection_->adoptHandle(handle_);
    }

    ~MemoryDatabase() {
        connection_.reset();
        sqlite3_close(handle_);
    }

    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(handle_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }

    sqlite3* handle() const { return handle_; }
    db::Connection& connection() { return *connection_; }

private:
    sqlite3* handle_ = nullptr;
    std::unique_ptr<db::Connection> connection_;
};
