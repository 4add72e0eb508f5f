// Entry point of the server extension: on the connection that loads it, the session state, the
// server routines as SQL functions and the per-session TEMP tables.
#include "Functions.h"
#include "session_sql.h"

#include <cstring>
#include <map>
#include <mutex>

SQLITE_EXTENSION_INIT1

namespace hostdb::ext {

namespace {

// The virtual table CORVANTA_SESSAO: one row with the session's state. Its real job is its
// disconnection, which SQLite performs when the connection starts closing and before it checks for
// unfinalized statements: that is where the session releases its cached statements.
struct SessionTable {
    sqlite3_vtab base{};
    Session* session = nullptr;
};

struct SessionCursor {
    sqlite3_vtab_cursor base{};
    bool done = false;
};

int sessionConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** vtab, char**) {
    const int rc = sqlite3_declare_vtab(
        db, "CREATE TABLE x(USUARIO TEXT, EMPRESA INTEGER, NLS_NUMERIC_CHARACTERS TEXT, "
            "INCONSISTENCIAS INTEGER)");
    if (rc != SQLITE_OK) {
        return rc;
    }
    auto* table = new SessionTable;
    table->session = static_cast<SessionRef*>(aux)->get();
    table->session->setCloseHookConnected(true);
    *vtab = &table->base;
    return SQLITE_OK;
}

int sessionDisconnect(sqlite3_vtab* vtab) {
    auto* table = reinterpret_cast<SessionTable*>(vtab);
    table->session->releaseStatements();
    table->session->setCloseHookConnected(false);
    delete table;
    return SQLITE_OK;
}

int sessionBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    info->estimatedCost = 1;
    info->estimatedRows = 1;
    return SQLITE_OK;
}

int sessionOpen(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
    *cursor = &(new SessionCursor)->base;
    return SQLITE_OK;
}

int sessionClose(sqlite3_vtab_cursor* cursor) {
    delete reinterpret_cast<SessionCursor*>(cursor);
    return SQLITE_OK;
}

int sessionFilter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**) {
    reinterpret_cast<SessionCursor*>(cursor)->done = false;
    return SQLITE_OK;
}

int sessionNext(sqlite3_vtab_cursor* cursor) {
    reinterpret_cast<SessionCursor*>(cursor)->done = true;
    return SQLITE_OK;
}

int sessionEof(sqlite3_vtab_cursor* cursor) {
    return reinterpret_cast<SessionCursor*>(cursor)->done ? 1 : 0;
}

int sessionColumn(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column) {
    const Session& session = *reinterpret_cast<SessionTable*>(cursor->pVtab)->session;
    switch (column) {
    case 0:
        if (session.user.isEmpty()) {
            sqlite3_result_null(context);
        } else {
            resultText(context, session.user);
        }
        break;
    case 1:
        sqlite3_result_int64(context, session.company);
        break;
    case 2:
        resultText(context, QString(session.nls.decimalSeparator) + session.nls.groupSeparator);
        break;
    default:
        sqlite3_result_int64(context, static_cast<sqlite3_int64>(session.inconsistencies.size()));
        break;
    }
    return SQLITE_OK;
}

int sessionRowid(sqlite3_vtab_cursor*, sqlite3_int64* rowid) {
    *rowid = 1;
    return SQLITE_OK;
}

const sqlite3_module kSessionModule = {
    0,                 // iVersion
    sessionConnect,    // xCreate
    sessionConnect,    // xConnect
    sessionBestIndex,  // xBestIndex
    sessionDisconnect, // xDisconnect
    sessionDisconnect, // xDestroy
    sessionOpen,       // xOpen
    sessionClose,      // xClose
    sessionFilter,     // xFilter
    sessionNext,       // xNext
    sessionEof,        // xEof
    sessionColumn,     // xColumn
    sessionRowid,      // xRowid
    nullptr,           // xUpdate
    nullptr,           // xBegin
    nullptr,           // xSync
    nullptr,           // xCommit
    nullptr,           // xRollback
    nullptr,           // xFindFunction
    nullptr,           // xRename
    nullptr,           // xSavepoint
    nullptr,           // xRelease
    nullptr,           // xRollbackTo
    nullptr,           // xShadowName
};

// Sessions by connection, so that loading the extension twice on one connection keeps the login.
std::mutex registryMutex;
std::map<sqlite3*, std::weak_ptr<Session>> registry;

bool hasTemporaryObjects(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM temp.sqlite_master", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        return true;
    }
    const bool found = sqlite3_step(stmt) != SQLITE_DONE;
    sqlite3_finalize(stmt);
    return found;
}

// The session's TEMP objects, all or none: the session table among them must not outlive a
// failed initialisation, whose module goes with it.
int createSessionObjects(sqlite3* db, char** errorMessage) {
    int rc = sqlite3_exec(db, "SAVEPOINT corvanta_session_objects", nullptr, nullptr, errorMessage);
    if (rc != SQLITE_OK) {
        return rc;
    }
    rc = sqlite3_exec(db, kSessionSql, nullptr, nullptr, errorMessage);
    if (rc != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK TO corvanta_session_objects", nullptr, nullptr, nullptr);
    }
    const int released =
        sqlite3_exec(db, "RELEASE corvanta_session_objects", nullptr, nullptr, nullptr);
    return rc != SQLITE_OK ? rc : released;
}

int initialize(sqlite3* db, char** errorMessage) {
    SessionRef session;
    {
        std::lock_guard lock(registryMutex);
        for (auto it = registry.begin(); it != registry.end();) {
            it = it->second.expired() ? registry.erase(it) : std::next(it);
        }
        auto found = registry.find(db);
        if (found != registry.end()) {
            return SQLITE_OK;
        }
        session = std::make_shared<Session>(db);
        registry[db] = session;
    }
    // A failure anywhere takes back all that came before it: SQLite unloads the extension when
    // its initialisation fails, and nothing may be left that points into it. Another session
    // writing makes the session objects fail to be created (the database is locked).
    Registrations registrations(db);
    bool moduleAdded = false;
    int rc = registerSessionFunctions(registrations, session);
    if (rc == SQLITE_OK) {
        rc = registerFinanceFunctions(registrations, session);
    }
    if (rc == SQLITE_OK) {
        rc = registerAccountingFunctions(registrations, session);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_create_module_v2(db, "corvanta_sessao", &kSessionModule,
                                      new SessionRef(session),
                                      [](void* p) { delete static_cast<SessionRef*>(p); });
        moduleAdded = rc == SQLITE_OK;
    }
    if (rc == SQLITE_OK && !hasTemporaryObjects(db)) {
        // The report's window layers sort every row several times. Held in memory, those sorts
        // took a run over a million titles past a gigabyte; on file, a sort keeps as much as
        // the page cache in memory and merges the rest from temporary files, which SQLite
        // removes from their folder (SQLITE_TMPDIR or TMPDIR) as it opens them. Asked for
        // because a build of SQLite may default to memory. The switch drops a connection's
        // temporary objects, so only a connection without any is switched.
        sqlite3_exec(db, "PRAGMA temp_store = FILE", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = createSessionObjects(db, errorMessage);
    }
    if (rc != SQLITE_OK) {
        if (moduleAdded) {
            sqlite3_create_module_v2(db, "corvanta_sessao", nullptr, nullptr, nullptr);
        }
        registrations.withdraw();
        std::lock_guard lock(registryMutex);
        registry.erase(db);
    }
    return rc;
}

} // namespace

} // namespace hostdb::ext

#define CORVANTA_EXPORT extern "C" __attribute__((visibility("default")))

CORVANTA_EXPORT int sqlite3_corvantahostdb_init(sqlite3* db, char** errorMessage,
                                                const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    return hostdb::ext::initialize(db, errorMessage);
}

// The entry point SQLite derives from the file name libcorvanta_hostdb_ext.so, so that a loader
// that names no entry point finds it too.
CORVANTA_EXPORT int sqlite3_corvantahostdbext_init(sqlite3* db, char** errorMessage,
                                                   const sqlite3_api_routines* api) {
    return sqlite3_corvantahostdb_init(db, errorMessage, api);
}
