/*
 * Creates host database files, recognises them, and opens SQLite connections to them with the
 * server extension loaded; it also writes the user, company, clock and session rows. A session is
 * built in layers: openSession calls openConnection, which checks the file header, waits for the
 * schema and loads the extension, and only then runs the login and setup functions in SQL.
 * Failures surface as HostDbError, and the opening functions close their handle before throwing,
 * so a caller owns a connection only when one is returned. That connection is to be released with
 * closeConnection.
 */
#include <hostdb/HostDb.h>

#include "../common/Credentials.h"
#include "reference_sql.h"
#include "schema_sql.h"
#include "session/db/DayNumber.h"
#include "session/db/sqlite/LockWait.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace hostdb {

namespace {

// The four ASCII bytes read as one big-endian number: 0x43 0x4F 0x52 0x56 is 1129271894. It must
// stay equal to what the schema script sets, or isHostDatabase refuses newly created files.
constexpr int kApplicationId = 1129271894; // "CORV", set by schema.sql
constexpr const char* kExtensionFile = "libcorvanta_hostdb_ext.so";
constexpr const char* kEntryPoint = "sqlite3_corvantahostdb_init";

// A null handle means SQLite could not even allocate the connection, so there is no error text to
// ask it for.
[[noreturn]] void fail(sqlite3* db, const QString& context = {}) {
    const QString text =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    throw HostDbError(context.isEmpty() ? text : context + QStringLiteral(": ") + text);
}

// SQLite counts every allocation in process-wide statistics behind a global lock, and a
// report's query allocates for each text it carries from one layer to the next: a tenth of its
// time. Nothing here reads those statistics, so they are off, as far as the process lets us:
// the setting takes only before SQLite's first use in the process (otherwise it is refused and
// nothing changes).
void tuneEngine() {
    // The static initialiser runs the call once per process, however many connections are opened.
    // Callers must come here before sqlite3_open_v2, which initialises the library.
    static const bool tuned = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)tuned;
}

// SQLITE_ROW and SQLITE_DONE are the normal results of a step, so they pass along with SQLITE_OK.
void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        fail(db);
    }
}

// Owns one prepared statement and turns each SQLite error into an exception. The setters return
// the object so that bindings chain into run(). It must not outlive its use of the connection,
// which it borrows and never closes. Copying is disabled because two owners would finalize the
// same statement twice.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
        : db_(db) {
        check(db, sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& text(int index, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is destroyed on
        // return. An empty or null QString is bound as an empty text, not as SQL NULL; use null()
        // for that.
        check(db_, sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()),
                                     SQLITE_TRANSIENT));
        return *this;
    }
    Statement& integer(int index, qint64 value) {
        check(db_, sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    Statement& real(int index, double value) {
        check(db_, sqlite3_bind_double(stmt_, index, value));
        return *this;
    }
    Statement& null(int index) {
        check(db_, sqlite3_bind_null(stmt_, index));
        return *this;
    }
    bool step() {
        const int rc = sqlite3_step(stmt_);
        check(db_, rc);
        return rc == SQLITE_ROW;
    }
    // Steps once and drops any row, which is enough for an insert or for a one-row SELECT that
    // calls a function. The reset lets the same statement be bound and run again; binding without
    // it would be refused. Bindings survive the reset until overwritten.
    void run() {
        step();
        sqlite3_reset(stmt_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// applicationDirPath() needs an application object; without one, the running program is found
// through the Linux /proc link.
QString executableDirectory() {
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationDirPath();
    }
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

} // namespace

// The environment variable wins and is returned without checking that the file exists. Next comes
// the lib directory beside the executable's own, and last the path fixed at build time.
QString extensionPath() {
    const QString fromEnvironment = qEnvironmentVariable("CORVANTA_HOSTDB_EXTENSION");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    const QString nextToExecutable =
        executableDirectory() + QStringLiteral("/../lib/") + QLatin1String(kExtensionFile);
    if (QFileInfo::exists(nextToExecutable)) {
        return QFileInfo(nextToExecutable).canonicalFilePath();
    }
    return QStringLiteral(CORVANTA_HOSTDB_BUILD_EXTENSION);
}

void createDatabase(const QString& path) {
    if (QFileInfo::exists(path)) {
        throw HostDbError(QStringLiteral("%1 already exists").arg(path));
    }
    tuneEngine();
    sqlite3* db = nullptr;
    // The result is checked inside the try block, since SQLite usually hands back a handle even
    // when opening fails and it still has to be closed.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    try {
        check(db, rc);
        sqlite3_busy_timeout(db, db::sqlite::busyTimeoutMs());
        // One transaction covers both scripts, so the schema is never committed without its
        // reference data.
        exec(db, QStringLiteral("BEGIN"));
        exec(db, QString::fromUtf8(kSchemaSql));
        exec(db, QString::fromUtf8(kReferenceSql));
        exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_close(db);
        // Without removing the partial file, a retry would stop at the "already exists" test
        // above.
        QFile::remove(path);
        throw;
    }
    sqlite3_close(db);
}

// Reads the raw header without SQLite, so a missing, unreadable, empty or short file simply gives
// false.
bool isHostDatabase(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
        return false;
    }
    // The application id sits big-endian at offset 68 of the file header.
    const auto byte = [&](int i) { return static_cast<quint32>(static_cast<quint8>(header[i])); };
    const quint32 id = byte(68) << 24 | byte(69) << 16 | byte(70) << 8 | byte(71);
    return id == static_cast<quint32>(kApplicationId);
}

sqlite3* openConnection(const QString& path, const QString& extension) {
    if (!isHostDatabase(path)) {
        throw HostDbError(QStringLiteral("%1 is not a host database").arg(path));
    }
    tuneEngine();
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, a file that vanished since the header check is an error rather
    // than a new empty database.
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // The text belongs to the connection, so it is copied before the close.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw HostDbError(message);
    }
    // Another session writing holds the schema back; the extension reads it as it loads.
    rc = db::sqlite::waitForSchema(db);
    if (rc != SQLITE_OK) {
        const QString message = rc == SQLITE_BUSY || rc == SQLITE_LOCKED
                                    ? db::sqlite::lockedMessage(path)
                                    : QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw HostDbError(message);
    }
    // Extension loading is off by default and is enabled just for the load below.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    const QString file = extension.isEmpty() ? extensionPath() : extension;
    char* error = nullptr;
    rc = sqlite3_load_extension(db, file.toUtf8().constData(), kEntryPoint, &error);
    if (rc != SQLITE_OK) {
        const QString message = QStringLiteral("cannot load the server extension %1: %2")
                                    .arg(file, QString::fromUtf8(error ? error : "unknown error"));
        sqlite3_free(error);
        sqlite3_close(db);
        throw HostDbError(message);
    }
    // Nothing else is loaded on this connection.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // The page cache also bounds each sort of a statement before it goes to its temporary files,
    // and the report's titles query keeps several sorts open at once. 8 MiB (SQLite's default is
    // 2 MiB) keeps the report's process on a million titles near a third of a gigabyte: at 64 MiB
    // it took 100,000 titles past 330 MiB for 6% of the query's time, at 2 MiB the query ran half
    // as slow again.
    sqlite3_exec(db, "PRAGMA cache_size = -8192", nullptr, nullptr, nullptr);
    return db;
}

sqlite3* openSession(const QString& path, const QString& user, const QString& password,
                     qint64 company, const QString& extension) {
    sqlite3* db = openConnection(path, extension);
    try {
        // The login comes first; a failure in any step throws, and the statements are finalized
        // during unwinding before the handler closes the connection.
        Statement login(db, "SELECT CONNECT_SESSION(?1, ?2)");
        login.text(1, user).text(2, password).run();
        exec(db, QStringLiteral("SELECT ZENTA__SET_NLS_PARAMETERS()"));
        // Company 0 means none is chosen, and the call is left out.
        if (company != 0) {
            Statement setCompany(db, "SELECT ZENTA__PKG_ZENTA__SET_EMPRESA(?1)");
            setCompany.integer(1, company).run();
        }
    } catch (...) {
        closeConnection(db);
        throw;
    }
    return db;
}

void closeConnection(sqlite3* db) {
    // The v2 form tolerates statements not yet finalized: SQLite then defers the release until the
    // last one is gone.
    sqlite3_close_v2(db);
}

// Runs every statement in the text, in order, up to the first failure, and discards rows; this is
// how a whole schema script passes through one call.
void exec(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied first and then freed with sqlite3_free.
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw HostDbError(message);
    }
}

void setUserPassword(sqlite3* db, const QString& user, const QString& password,
                     const QString& name) {
    // A new salt is drawn on every call, so setting the same password again stores a different
    // hash. Salt and hash must be written together, as the hash is computed from that salt.
    const QString salt = QString::number(QRandomGenerator::system()->generate64(), 16) +
                         QString::number(QRandomGenerator::system()->generate64(), 16);
    Statement upsert(db, "INSERT INTO ZENTA__USUARIO (USERNAME, NOME, SALT, SENHA_HASH) "
                         "VALUES (?1, ?2, ?3, ?4) "
                         "ON CONFLICT (USERNAME) DO UPDATE SET "
                         "NOME = COALESCE(excluded.NOME, NOME), SALT = excluded.SALT, "
                         "SENHA_HASH = excluded.SENHA_HASH");
    upsert.text(1, common::canonicalUser(user));
    // An empty name becomes NULL so that COALESCE keeps the name already stored; an empty text
    // would overwrite it.
    if (name.isEmpty()) {
        upsert.null(2);
    } else {
        upsert.text(2, name);
    }
    upsert.text(3, salt).text(4, common::passwordHash(salt, password)).run();
}

// The user name takes the same canonical form as in setUserPassword, so both tables agree on it.
// Granting a company twice changes nothing.
void grantCompany(sqlite3* db, const QString& user, qint64 company) {
    Statement grant(db, "INSERT OR IGNORE INTO ZENTA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) "
                        "VALUES (?1, ?2)");
    grant.text(1, common::canonicalUser(user)).integer(2, company).run();
}

// The clock setting is the single row with ID 1. Replacing it also clears a fixed date, so offset
// and fixed time never apply together; setServerClockFixed likewise zeroes the offset.
void setServerClockOffset(sqlite3* db, qint64 seconds) {
    Statement clock(db, "INSERT OR REPLACE INTO ZENTA__RELOGIO_SERVIDOR "
                        "(ID, DESLOCAMENTO_SEGUNDOS, DATA_FIXA) VALUES (1, ?1, NULL)");
    clock.integer(1, seconds).run();
}

void setServerClockFixed(sqlite3* db, const QDateTime& at) {
    Statement clock(db, "INSERT OR REPLACE INTO ZENTA__RELOGIO_SERVIDOR "
                        "(ID, DESLOCAMENTO_SEGUNDOS, DATA_FIXA) VALUES (1, 0, ?1)");
    clock.real(1, db::toDayNumber(at)).run();
}

void resetServerClock(sqlite3* db) {
    setServerClockOffset(db, 0);
}

// The target is a temp table, so the rows are visible to this connection alone. N_VALUE records
// the list position from 1: the second pair, named X, is stored as "*BDE*X" with 2.
void writeSessionParameters(sqlite3* db, const QList<QPair<QString, QString>>& parameters) {
    Statement insert(db, "INSERT INTO temp.ZENTA__ZENTA_SESSION (NAME, C_VALUE, N_VALUE) "
                         "VALUES (?1, ?2, ?3)");
    qint64 order = 0;
    for (const auto& [name, value] : parameters) {
        insert.text(1, QStringLiteral("*BDE*") + name).text(2, value).integer(3, ++order).run();
    }
}

} // namespace hostdb
