#pragma once

#include "Api.h"

#include <new>

namespace hostdb::ext {

// Where the values a routine has read stay for the rest of the statement that asked: a row of the
// receivables report asks the title package up to eight times about the same title and base
// date, and the tables should answer once.
//
// A memo belongs to one run of one statement. SQLite keeps it as auxiliary data shared by every
// function of the statement (a negative slot) and frees it when the run ends or the statement is
// reset, so the next statement, or the same one run again, starts empty, and no other connection
// ever sees it. Within the run it is used only while the connection reads a fixed snapshot of the
// main database, and emptied as soon as the data may differ from what filled it:
//  - with no read transaction on main, the next read may see another connection's commit: no memo;
//  - during a write transaction (the statement's own changes, its triggers, a change that may
//    still be rolled back) values are read afresh and nothing is kept;
//  - a change completed on this connection moves sqlite3_total_changes, and a commit by this
//    connection or by another one (once this connection reads past it) moves the main file's data
//    version: either empties the memo.
// A SQLite that keeps no statement-wide auxiliary data gives no memo, and every value is read
// afresh.
struct DataStamp {
    sqlite3_int64 changes = 0;
    unsigned int version = 0;
    bool operator==(const DataStamp&) const = default;
};

// The stamp of what the connection reads now; false when that is not a fixed snapshot.
inline bool readingFixedSnapshot(sqlite3* db, DataStamp* stamp) {
    if (sqlite3_txn_state(db, "main") != SQLITE_TXN_READ) {
        return false;
    }
    stamp->changes = sqlite3_total_changes64(db);
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &stamp->version) ==
           SQLITE_OK;
}

// The Memo of the statement running the calling routine, created empty on first use; null when
// values must be read afresh. slot must be negative and used for this Memo type only.
template <typename Memo> Memo* statementMemo(sqlite3_context* context, int slot) {
    struct Stamped {
        DataStamp stamp;
        Memo memo;
    };
    DataStamp now;
    if (!readingFixedSnapshot(sqlite3_context_db_handle(context), &now)) {
        return nullptr;
    }
    auto* stamped = static_cast<Stamped*>(sqlite3_get_auxdata(context, slot));
    if (stamped == nullptr) {
        auto* fresh = new (std::nothrow) Stamped{now, {}};
        if (fresh == nullptr) {
            return nullptr;
        }
        // SQLite frees fresh itself when it cannot keep it.
        sqlite3_set_auxdata(context, slot, fresh, [](void* p) { delete static_cast<Stamped*>(p); });
        stamped = static_cast<Stamped*>(sqlite3_get_auxdata(context, slot));
        return stamped != nullptr ? &stamped->memo : nullptr;
    }
    if (!(stamped->stamp == now)) {
        stamped->stamp = now;
        stamped->memo = Memo{};
    }
    return &stamped->memo;
}

} // namespace hostdb::ext
