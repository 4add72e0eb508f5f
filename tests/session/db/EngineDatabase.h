#pragma once

#include "session/db/Connection.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// A fresh database on one engine, adopted by the connection "Data_Base" the way a host hands its
// own connection over: an in-memory SQLite database, or a new database on the test cluster's
// PostgreSQL server (created for the test and dropped after it). Both know SYSDATE as 15/12/2026
// 12:00 and USER as "ANA"; the PostgreSQL one has orafce.
enum class Engine { SQLite, PostgreSQL };

std::string engineName(Engine engine);

class EngineDatabase {
public:
    virtual ~EngineDatabase() = default;

    // Null, with the reason in `skipped`, when the engine is not available here.
    static std::unique_ptr<EngineDatabase> create(Engine engine, std::string* skipped,
                                                  const QString& connectionName = "Data_Base");

    virtual Engine engine() const = 0;
    // Runs the engine's own SQL (one or more statements) outside the database layer.
    virtual void exec(const QString& sql) = 0;
    virtual db::Connection& connection() = 0;
    // The engine's native handle, as a host would hold it.
    virtual void* handle() const = 0;

    // The text for this engine.
    const char* pick(const char* sqlite, const char* postgresql) const {
        return engine() == Engine::SQLite ? sqlite : postgresql;
    }
};

// For value-parameterised suites over both engines: a database per test, skipped when the engine
// is missing.
class OnEngine : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        std::string skipped;
        database = EngineDatabase::create(GetParam(), &skipped);
        if (!database) {
            GTEST_SKIP() << skipped;
        }
    }
    void TearDown() override { database.reset(); }

    const char* pick(const char* sqlite, const char* postgresql) const {
        return database->pick(sqlite, postgresql);
    }

    std::unique_ptr<EngineDatabase> database;
};

#define INSTANTIATE_ON_ENGINES(suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Engines, suite, testing::Values(Engine::SQLite, Engine::PostgreSQL),  \
                             [](const auto& info) { return engineName(info.param); })
