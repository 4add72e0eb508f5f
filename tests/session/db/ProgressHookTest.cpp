#include "EngineDatabase.h"
#include "QtPrinters.h"
#include "session/db/DatabaseError.h"
#include "session/db/Query.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// A read that takes many engine steps before its single row.
constexpr const char* kLongCount = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                   "WHERE x < 200000) SELECT count(*) FROM c";

class ProgressHook : public OnEngine {
protected:
    void SetUp() override {
        OnEngine::SetUp();
        if (database) {
            database->exec("CREATE TABLE T (ID INTEGER)");
        }
    }

    db::Connection& connection() { return database->connection(); }

    // A hook that lets `allowed` calls go on and cancels from then on.
    void cancelAfter(int allowed) {
        connection().setProgressHook([this, allowed] { return ++calls <= allowed; }, 100);
    }

    // A read long enough for the hook to be asked many times: the server takes a while.
    const char* longCount() const {
        return pick(kLongCount, "SELECT count(*) FROM generate_series(1, 3000000)");
    }
    qint64 longCountValue() const {
        return database->engine() == Engine::SQLite ? 200000 : 3000000;
    }

    qint64 count(const char* sql) {
        db::Query q("Data_Base");
        q.setSqlText(QString::fromUtf8(sql));
        q.open();
        return q.field(0).asInteger();
    }

    int calls = 0;
};

TEST_P(ProgressHook, IsCalledWhileAStatementRunsAndCancelsIt) {
    connection().setProgressHook([this] { return ++calls > 0; }, 100);
    EXPECT_EQ(count(longCount()), longCountValue());
    EXPECT_GT(calls, 10);

    calls = 0;
    cancelAfter(3);
    db::Query q("Data_Base");
    q.setSqlText(QString::fromUtf8(longCount()));
    EXPECT_THROW(q.open(), db::QueryCancelled);
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(q.isOpen());

    // The same query runs in full once the hook lets it.
    connection().setProgressHook({}, 0);
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), longCountValue());
}

TEST_P(ProgressHook, CancelsBetweenRowsAndTheQueryOpensAgain) {
    db::Query q("Data_Base");
    q.setSqlText(pick("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < "
                      "100000) SELECT x FROM c",
                      "SELECT x FROM generate_series(1, 100000) x"));
    q.open();
    cancelAfter(2);
    qint64 rows = 1;
    try {
        for (; !q.eof(); q.next())
            ++rows;
        FAIL() << "the rows ran to the end";
    } catch (const db::QueryCancelled&) {
    }
    EXPECT_LT(rows, 100000);
    EXPECT_TRUE(q.eof());
    q.close();

    connection().setProgressHook({}, 0);
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1);
}

TEST_P(ProgressHook, AStatementThatWritesRunsToItsEndSoTheTransactionSurvives) {
    database->exec("BEGIN; INSERT INTO T VALUES (0);");
    cancelAfter(0);
    db::Query insert("Data_Base");
    insert.setSqlText(
        pick("INSERT INTO T WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE "
             "x < 20000) SELECT x FROM c",
             "INSERT INTO T SELECT x FROM generate_series(1, 20000) x, pg_sleep(0.05)"));
    insert.exec();
    if (database->engine() == Engine::SQLite) {
        EXPECT_EQ(sqlite3_get_autocommit(static_cast<sqlite3*>(database->handle())), 0)
            << "the transaction was rolled back";
    } else {
        EXPECT_EQ(PQtransactionStatus(static_cast<PGconn*>(database->handle())), PQTRANS_INTRANS)
            << "the transaction was rolled back or aborted";
    }

    // The next reader is stopped; inside the host's transaction it runs to its end on the server
    // and its result is thrown away, so the transaction goes on.
    EXPECT_THROW(count(longCount()), db::QueryCancelled);
    connection().setProgressHook({}, 0);
    EXPECT_EQ(count("SELECT count(*) FROM T"), 20001);
    database->exec("COMMIT");
}

TEST_P(ProgressHook, AServerRoutineWhoseOwnStatementIsStoppedCancelsTheCaller) {
    if (database->engine() != Engine::SQLite) {
        GTEST_SKIP() << "a routine of the SQLite extension";
    }
    sqlite3* handle = static_cast<sqlite3*>(database->handle());
    // Like the host database's routines: a nested statement, its failure turned into the
    // routine's own message.
    sqlite3_create_function(
        handle, "LENTA", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* context, int, sqlite3_value**) {
            if (sqlite3_exec(sqlite3_context_db_handle(context), kLongCount, nullptr, nullptr,
                             nullptr) != SQLITE_OK)
                sqlite3_result_error(context, "ORA-06512: rotina interrompida", -1);
            else
                sqlite3_result_int(context, 1);
        },
        nullptr, nullptr);
    cancelAfter(1);
    EXPECT_THROW(count("SELECT LENTA()"), db::QueryCancelled);

    // A failure after that is a failure, not a cancellation.
    connection().setProgressHook([] { return true; }, 1);
    try {
        count("SELECT abs(-9223372036854775807 - 1)");
        FAIL() << "expected a failure";
    } catch (const db::QueryCancelled&) {
        FAIL() << "a failure reported as a cancellation";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("overflow")) << e.message().toStdString();
    }
}

TEST_P(ProgressHook, TheHookCannotUseItsOwnConnection) {
    QString refused;
    connection().setProgressHook(
        [&] {
            try {
                db::Query inner("Data_Base");
                inner.setSqlText("SELECT 1");
                inner.open();
            } catch (const db::DatabaseError& e) {
                refused = e.message();
            }
            return true;
        },
        1000);
    EXPECT_EQ(count(longCount()), longCountValue());
    EXPECT_TRUE(refused.contains("busy")) << refused.toStdString();
}

TEST_P(ProgressHook, LeavesAnAdoptedHandleWhenTheConnectionLetsGoAndComesBackWithIt) {
    connection().setProgressHook([this] { return ++calls > 0; }, 100);
    connection().close();
    database->exec(longCount());
    EXPECT_EQ(calls, 0) << "the handle still called the connection's hook";

    connection().adoptHandle(database->handle());
    EXPECT_EQ(count(longCount()), longCountValue());
    EXPECT_GT(calls, 0);
}

INSTANTIATE_ON_ENGINES(ProgressHook);

} // namespace
