#include "EngineDatabase.h"

#include "MemoryDatabase.h"
#include "PgTestServer.h"

namespace {

class SqliteDatabase : public EngineDatabase {
public:
    explicit SqliteDatabase(const QString& connectionName)
        : memory_(connectionName) {}
    Engine engine() const override { return Engine::SQLite; }
    void exec(const QString& sql) override { memory_.exec(sql.toUtf8().constData()); }
    db::Connection& connection() override { return memory_.connection(); }
    void* handle() const override { return memory_.handle(); }

private:
    MemoryDatabase memory_;
};

class PostgresDatabase : public EngineDatabase {
public:
    explicit PostgresDatabase(const QString& connectionName)
        : name_(pgtest::createDatabase())
        , handle_(pgtest::connect(name_))
        , connection_(
              std::make_unique<db::Connection>(connectionName, QStringLiteral("POSTGRESQL"))) {
        connection_->adoptHandle(handle_);
    }
    ~PostgresDatabase() override {
        connection_.reset();
        PQfinish(handle_);
        pgtest::dropDatabase(name_);
    }
    Engine engine() const override { return Engine::PostgreSQL; }
    void exec(const QString& sql) override { pgtest::exec(handle_, sql); }
    db::Connection& connection() override { return *connection_; }
    void* handle() const override { return handle_; }
    const QString& name() const { return name_; }

private:
    QString name_;
    PGconn* handle_;
    std::unique_ptr<db::Connection> connection_;
};

} // namespace

std::string engineName(Engine engine) {
    return engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

std::unique_ptr<EngineDatabase> EngineDatabase::create(Engine engine, std::string* skipped,
                                                       const QString& connectionName) {
    if (engine == Engine::SQLite) {
        return std::make_unique<SqliteDatabase>(connectionName);
    }
    if (!pgtest::server()) {
        *skipped = "no PostgreSQL test cluster (run through CTest)";
        return nullptr;
    }
    return std::make_unique<PostgresDatabase>(connectionName);
}
