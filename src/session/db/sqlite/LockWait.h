#pragma once

// How a connection to a database file waits for another session's lock, shared by every place
// that opens one (the library's driver, the host database, its tools), so that they all wait
// alike and say alike when they give up.

#include <QString>
#include <QtGlobal>
#include <sqlite3.h>

namespace db::sqlite {

// Milliseconds to wait for a lock: CORVANTA_DB_BUSY_TIMEOUT_MS when set to a number of 0 or
// more, else 5 seconds.
inline int busyTimeoutMs() {
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("CORVANTA_DB_BUSY_TIMEOUT_MS", &ok);
    return ok && fromEnvironment >= 0 ? fromEnvironment : 5000;
}

// Sets the connection's wait, then waits until the database's schema can be read: another
// session writing holds that back. SQLite's code, SQLITE_BUSY when the wait ran out.
inline int waitForSchema(sqlite3* db) {
    sqlite3_busy_timeout(db, busyTimeoutMs());
    return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

// The message for a database that stayed locked.
inline QString lockedMessage(const QString& file) {
    return QStringLiteral("the database %1 is locked by another session (waited %2 s); try again "
                          "when that session has finished")
        .arg(file)
        .arg(busyTimeoutMs() / 1000.0);
}

} // namespace db::sqlite
