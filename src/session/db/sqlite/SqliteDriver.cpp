#include "SqliteDriver.h"

#include "../DatabaseError.h"
#include "../DayNumber.h"
#include "LockWait.h"
#include "OracleDialect.h"
#include "OracleFunctions.h"

#include <sqlite3.h>

#include <algorithm>
#include <list>
#include <memory>
#include <unordered_map>

namespace db::sqlite {

namespace {

[[noreturn]] void fail(sqlite3* db) {
    throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// The progress hook of one connection, shared with its statements. SQLite calls onProgress
// every `steps` virtual machine steps of whatever statement of the connection runs.
struct Progress {
    sqlite3* db = nullptr;
    ProgressHook hook;
    // Set when the hook asked to stop; a statement that then fails was cancelled.
    bool cancelled = false;
    // While the hook runs, the connection must not be used: SQLite forbids it.
    bool inHook = false;
    // Our own savepoint bookkeeping must never be stopped half-way.
    int suspended = 0;

    void checkUsable() const {
        if (inHook) {
            throw DatabaseError(
                QStringLiteral("The connection is busy: a statement is running on it"));
        }
    }
};

// Stopping a statement that writes makes SQLite roll back the whole transaction (the host's
// included) and abort every other statement of the connection; only readers are stopped.
bool writerRunning(sqlite3* db) {
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s != nullptr;
         s = sqlite3_next_stmt(db, s)) {
        if (sqlite3_stmt_busy(s) && !sqlite3_stmt_readonly(s)) {
            return true;
        }
    }
    return false;
}

int onProgress(void* data) {
    auto* progress = static_cast<Progress*>(data);
    if (progress->suspended > 0 || progress->inHook) {
        return 0;
    }
    if (!progress->cancelled) {
        bool goOn = false;
        progress->inHook = true;
        try {
            goOn = progress->hook();
        } catch (...) {
            // Nothing may unwind into SQLite; a hook that fails cannot tell the run to go on.
        }
        progress->inHook = false;
        if (goOn) {
            return 0;
        }
        progress->cancelled = true;
    }
    return writerRunning(progress->db) ? 0 : 1;
}

// Runs a statement with the progress hook held off.
class HookSuspended {
public:
    explicit HookSuspended(Progress* progress)
        : progress_(progress) {
        ++progress_->suspended;
    }
    ~HookSuspended() { --progress_->suspended; }
    HookSuspended(const HookSuspended&) = delete;
    HookSuspended& operator=(const HookSuspended&) = delete;

private:
    Progress* progress_;
};

// One SQLite statement of a (possibly multi-statement) Oracle text.
struct Part {
    sqlite3_stmt* stmt = nullptr;
    QStringList parameters; // ?1, ?2, ... by position
};

void finalizeParts(std::vector<Part>& parts) {
    for (Part& part : parts) {
        sqlite3_finalize(part.stmt);
    }
    parts.clear();
}

// Statements of a connection that are no longer used, kept for their text to be prepared again:
// a report prepares the same long text at every run, and parsing and planning it costs SQLite as
// much as reading a few thousand rows. SQLite prepares a kept statement anew by itself when the
// schema has changed since. Shared with the statements, which may outlive their connection.
class StatementCache {
public:
    ~StatementCache() { close(); }

    // The prepared parts of sql, or false when none are kept.
    bool take(const QString& sql, std::vector<Part>* parts) {
        for (auto it = idle_.begin(); it != idle_.end(); ++it) {
            if (it->first == sql) {
                *parts = std::move(it->second);
                idle_.erase(it);
                return true;
            }
        }
        return false;
    }

    // Keeps the parts of sql, reset and unbound, or finalizes them once the connection has ended
    // or the same text is already kept.
    void give(const QString& sql, std::vector<Part> parts) {
        const bool kept = std::any_of(idle_.begin(), idle_.end(),
                                      [&](const auto& entry) { return entry.first == sql; });
        if (closed_ || kept) {
            finalizeParts(parts);
            return;
        }
        for (Part& part : parts) {
            sqlite3_reset(part.stmt);
            sqlite3_clear_bindings(part.stmt);
        }
        idle_.emplace_front(sql, std::move(parts));
        if (idle_.size() > kKept) {
            finalizeParts(idle_.back().second);
            idle_.pop_back();
        }
    }

    // Finalizes everything kept, so that the handle can be closed; nothing is kept after.
    void close() {
        closed_ = true;
        for (auto& entry : idle_) {
            finalizeParts(entry.second);
        }
        idle_.clear();
    }

private:
    static constexpr size_t kKept = 8;
    std::list<std::pair<QString, std::vector<Part>>> idle_; // the most recently used first
    bool closed_ = false;
};

class SqliteStatement : public DriverStatement {
public:
    SqliteStatement(sqlite3* db, Progress* progress, std::shared_ptr<StatementCache> cache,
                    const QString& sql)
        : db_(db)
        , progress_(progress)
        , cache_(std::move(cache))
        , sql_(sql) {
        if (cache_->take(sql_, &parts_)) {
            return;
        }
        try {
            for (const TranslatedStatement& t : translateOracle(sql)) {
                Part part;
                const QByteArray utf8 = t.sql.toUtf8();
                if (sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()),
                                       &part.stmt, nullptr) != SQLITE_OK) {
                    fail(db_);
                }
                if (part.stmt == nullptr) {
                    continue; // only comments
                }
                part.parameters = t.parameters;
                parts_.push_back(part);
            }
        } catch (...) {
            finalizeAll();
            throw;
        }
    }

    ~SqliteStatement() override { cache_->give(sql_, std::move(parts_)); }

    void execute(const Params& params) override {
        progress_->checkUsable();
        reset();
        progress_->cancelled = false;
        if (parts_.size() < 2) {
            run(params);
            return;
        }
        // An anonymous block is one statement for the server: when one of its statements fails,
        // none of its changes stay.
        exec("SAVEPOINT corvanta_block");
        try {
            run(params);
        } catch (...) {
            exec("ROLLBACK TO corvanta_block");
            exec("RELEASE corvanta_block");
            throw;
        }
        exec("RELEASE corvanta_block");
    }

    void run(const Params& params) {
        dates_.clear();
        for (size_t i = 0; i < parts_.size(); ++i) {
            Part& part = parts_[i];
            bind(part, params);
            const bool last = i + 1 == parts_.size();
            int rc = sqlite3_step(part.stmt);
            // Statements before the last one (the calls of an anonymous block) run to the end.
            while (!last && rc == SQLITE_ROW) {
                rc = sqlite3_step(part.stmt);
            }
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                failStep();
            }
            if (last) {
                current_ = part.stmt;
                hasRow_ = rc == SQLITE_ROW;
                findDateColumns();
            } else {
                sqlite3_reset(part.stmt);
            }
        }
    }

    bool hasRow() const override { return hasRow_; }

    void exec(const char* sql) {
        const HookSuspended suspended(progress_);
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            fail(db_);
        }
    }

    void next() override {
        if (!hasRow_) {
            return;
        }
        progress_->checkUsable();
        const int rc = sqlite3_step(current_);
        hasRow_ = rc == SQLITE_ROW;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            failStep();
        }
    }

    int columnCount() const override {
        return parts_.empty() ? 0 : sqlite3_column_count(parts_.back().stmt);
    }

    QString columnName(int column) const override {
        return QString::fromUtf8(sqlite3_column_name(parts_.back().stmt, column));
    }

    QVariant columnValue(int column) const override {
        if (!hasRow_) {
            return {};
        }
        sqlite3_stmt* s = current_;
        switch (sqlite3_column_type(s, column)) {
        case SQLITE_INTEGER:
            if (isDateColumn(column)) {
                return dateOf(static_cast<double>(sqlite3_column_int64(s, column)));
            }
            return QVariant::fromValue<qlonglong>(sqlite3_column_int64(s, column));
        case SQLITE_FLOAT:
            if (isDateColumn(column)) {
                return dateOf(sqlite3_column_double(s, column));
            }
            return sqlite3_column_double(s, column);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                     sqlite3_column_bytes(s, column));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(s, column)),
                              sqlite3_column_bytes(s, column));
        default:
            return {};
        }
    }

    void reset() override {
        for (Part& part : parts_) {
            sqlite3_reset(part.stmt);
        }
        current_ = nullptr;
        hasRow_ = false;
    }

private:
    // A statement the hook stopped may also fail with the message of a server routine whose own
    // statement was stopped; either way it was cancelled.
    [[noreturn]] void failStep() {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        reset();
        if (progress_->cancelled) {
            progress_->cancelled = false;
            throw QueryCancelled();
        }
        throw DatabaseError(message);
    }

    // A column holds dates when it comes straight from a column declared DATE; the declared types
    // are fixed for the statement's run.
    void findDateColumns() {
        const int count = sqlite3_column_count(current_);
        dateColumns_.assign(static_cast<size_t>(count), false);
        for (int column = 0; column < count; ++column) {
            const char* type = sqlite3_column_decltype(current_, column);
            dateColumns_[static_cast<size_t>(column)] =
                type != nullptr && qstrnicmp(type, "DATE", 4) == 0;
        }
    }

    bool isDateColumn(int column) const {
        return static_cast<size_t>(column) < dateColumns_.size() &&
               dateColumns_[static_cast<size_t>(column)];
    }

    // A report reads the same few hundred days over and over, and making a local date-time is
    // costly (time zone rules): each day number is converted once per run, up to a bound.
    QDateTime dateOf(double dayNumber) const {
        if (!isDayNumberInRange(dayNumber)) {
            return {};
        }
        const auto found = dates_.find(dayNumber);
        if (found != dates_.end()) {
            return found->second;
        }
        QDateTime value = fromDayNumber(dayNumber);
        if (dates_.size() >= kDatesKept) {
            dates_.clear();
        }
        dates_.emplace(dayNumber, value);
        return value;
    }

    void bind(Part& part, const Params& params) {
        sqlite3_clear_bindings(part.stmt);
        for (qsizetype k = 0; k < part.parameters.size(); ++k) {
            const int index = static_cast<int>(k + 1);
            const Param* p = params.find(part.parameters.at(k));
            int rc = SQLITE_OK;
            if (p == nullptr || p->isNull()) {
                rc = sqlite3_bind_null(part.stmt, index);
            } else {
                switch (p->type()) {
                case ParamType::Float:
                    rc = sqlite3_bind_double(part.stmt, index, p->value().toDouble());
                    break;
                case ParamType::Integer:
                    rc = sqlite3_bind_int64(part.stmt, index, p->value().toLongLong());
                    break;
                case ParamType::Date:
                    rc =
                        sqlite3_bind_double(part.stmt, index, toDayNumber(p->value().toDateTime()));
                    break;
                case ParamType::Text:
                case ParamType::Unknown: {
                    const QByteArray utf8 = p->value().toString().toUtf8();
                    rc = sqlite3_bind_text(part.stmt, index, utf8.constData(),
                                           static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
                    break;
                }
                }
            }
            if (rc != SQLITE_OK) {
                fail(db_);
            }
        }
    }

    void finalizeAll() { finalizeParts(parts_); }

    sqlite3* db_;
    Progress* progress_;
    std::shared_ptr<StatementCache> cache_;
    QString sql_;
    std::vector<Part> parts_;
    sqlite3_stmt* current_ = nullptr;
    bool hasRow_ = false;
    std::vector<bool> dateColumns_;
    static constexpr size_t kDatesKept = 1 << 16;
    mutable std::unordered_map<double, QDateTime> dates_;
};

class SqliteConnection : public DriverConnection {
public:
    SqliteConnection(sqlite3* db, bool owned)
        : db_(db)
        , owned_(owned) {
        progress_.db = db_;
        registerOracleFunctions(db_);
    }

    ~SqliteConnection() override {
        // A statement left unfinalized would keep the host from closing its handle.
        cache_->close();
        // The handler points into this object; an adopted handle lives on without it.
        if (progress_.hook) {
            setProgressHook({}, 0);
        }
        if (owned_) {
            sqlite3_close_v2(db_);
        }
    }

    std::unique_ptr<DriverStatement> prepare(const QString& sql) override {
        progress_.checkUsable();
        return std::make_unique<SqliteStatement>(db_, &progress_, cache_, sql);
    }

    void* nativeHandle() const override { return db_; }

    void setProgressHook(ProgressHook hook, int steps) override {
        progress_.hook = std::move(hook);
        progress_.cancelled = false;
        if (progress_.hook) {
            sqlite3_progress_handler(db_, std::max(steps, 1), onProgress, &progress_);
        } else {
            sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        }
    }

private:
    sqlite3* db_;
    bool owned_;
    Progress progress_;
    std::shared_ptr<StatementCache> cache_ = std::make_shared<StatementCache>();
};

bool hasFunction(sqlite3* db, const char* name) {
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_function_list WHERE name = lower(?1)", -1,
                           &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        found = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    return found;
}

} // namespace

std::unique_ptr<DriverConnection> SqliteDriver::adopt(void* nativeHandle) {
    return std::make_unique<SqliteConnection>(static_cast<sqlite3*>(nativeHandle), false);
}

std::unique_ptr<DriverConnection> SqliteDriver::open(const QStringList& params) {
    const QString file = paramListValue(params, QStringLiteral("SERVER NAME"));
    if (file.isEmpty()) {
        throw DatabaseError(QStringLiteral("No database file given (parameter SERVER NAME)"));
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db))
                                              : QStringLiteral("Cannot open %1").arg(file);
        sqlite3_close_v2(db);
        throw DatabaseError(QStringLiteral("%1: %2").arg(message, file));
    }
    // Another session writing holds the schema back; the extension reads it as it loads.
    const int waited = waitForSchema(db);
    if (waited != SQLITE_OK) {
        const QString message =
            waited == SQLITE_BUSY || waited == SQLITE_LOCKED
                ? lockedMessage(file)
                : QStringLiteral("%1: %2").arg(QString::fromUtf8(sqlite3_errmsg(db)), file);
        sqlite3_close_v2(db);
        throw DatabaseError(message);
    }
    auto connection = std::make_unique<SqliteConnection>(db, true);

    const QString extension = paramListValue(params, QStringLiteral("EXTENSION"));
    if (!extension.isEmpty()) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
        char* error = nullptr;
        if (sqlite3_load_extension(db, extension.toUtf8().constData(), nullptr, &error) !=
            SQLITE_OK) {
            const QString message = QString::fromUtf8(error != nullptr ? error : "");
            sqlite3_free(error);
            throw DatabaseError(message);
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    }

    const QString user = paramListValue(params, QStringLiteral("USER NAME"));
    if (!user.isEmpty() && hasFunction(db, "CONNECT_SESSION")) {
        Params login;
        login.rebuild({QStringLiteral("USR"), QStringLiteral("PWD")});
        login.at(0).setText(user);
        login.at(1).setText(paramListValue(params, QStringLiteral("PASSWORD")));
        auto statement = connection->prepare(QStringLiteral("SELECT CONNECT_SESSION(:USR, :PWD)"));
        statement->execute(login);
        statement->reset();
    }
    return connection;
}

} // namespace db::sqlite
