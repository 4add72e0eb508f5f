#include "MemoryDatabase.h"
#include "QtPrinters.h"
#include "session/db/DatabaseError.h"
#include "session/db/Query.h"

#include <gtest/gtest.h>

namespace {

// A read that takes many engine steps before its single row.
constexpr const char* kLongCount = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                   "WHERE x < 200000) SELECT count(*) FROM c";

class ProgressHook : public testing::Test {
protected:
    void SetUp() override { database.exec("CREATE TABLE T (ID INTEGER)"); }

    // A hook that lets `allowed` calls go on and cancels from then on.
    void cancelAfter(int allowed) {
        database.connection().setProgressHook([this, allowed] { return ++calls <= allowed; }, 100);
    }

    qint64 count(const char* sql) {
        db::Query q("Data_Base");
        q.setSqlText(QString::fromUtf8(sql));
        q.open();
        return q.field(0).asInteger();
    }

    MemoryDatabase database;
    int calls = 0;
};

TEST_F(ProgressHook, IsCalledWhileAStatementRunsAndCancelsIt) {
    database.connection().setProgressHook([this] { return ++calls > 0; }, 100);
    EXPECT_EQ(count(kLongCount), 200000);
    EXPECT_GT(calls, 10);

    calls = 0;
    cancelAfter(3);
    db::Query q("Data_Base");
    q.setSqlText(QString::fromUtf8(kLongCount));
    EXPECT_THROW(q.open(), db::QueryCancelled);
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(q.isOpen());

    // The same query runs in full once the hook lets it.
    database.connection().setProgressHook({}, 0);
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 200000);
}

TEST_F(ProgressHook, CancelsBetweenRowsAndTheQueryOpensAgain) {
    db::Query q("Data_Base");
    q.setSqlText("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) "
                 "SELECT x FROM c");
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

    database.connection().setProgressHook({}, 0);
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1);
}

TEST_F(ProgressHook, AStatementThatWritesRunsToItsEndSoTheTransactionSurvives) {
    database.exec("BEGIN; INSERT INTO T VALUES (0);");
    cancelAfter(0);
    db::Query insert("Data_Base");
    insert.setSqlText("INSERT INTO T WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM "
                      "c WHERE x < 20000) SELECT x FROM c");
    insert.exec();
    EXPECT_EQ(sqlite3_get_autocommit(database.handle()), 0) << "the transaction was rolled back";

    // The next reader is stopped.
    EXPECT_THROW(count(kLongCount), db::QueryCancelled);
    database.connection().setProgressHook({}, 0);
    EXPECT_EQ(count("SELECT count(*) FROM T"), 20001);
    database.exec("COMMIT");
}

TEST_F(ProgressHook, AServerRoutineWhoseOwnStatementIsStoppedCancelsTheCaller) {
    // Like the host database's routines: a nested statement, its failure turned into the
    // routine's own message.
    sqlite3_create_function(
        database.handle(), "LENTA", 0, SQLITE_UTF8, nullptr,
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
    database.connection().setProgressHook([] { return true; }, 1);
    try {
        count("SELECT abs(-9223372036854775807 - 1)");
        FAIL() << "expected a failure";
    } catch (const db::QueryCancelled&) {
        FAIL() << "a failure reported as a cancellation";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("overflow")) << e.message().toStdString();
    }
}

TEST_F(ProgressHook, TheHookCannotUseItsOwnConnection) {
    QString refused;
    database.connection().setProgressHook(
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
    EXPECT_EQ(count(kLongCount), 200000);
    EXPECT_TRUE(refused.contains("busy")) << refused.toStdString();
}

TEST_F(ProgressHook, LeavesAnAdoptedHandleWhenTheConnectionLetsGoAndComesBackWithIt) {
    database.connection().setProgressHook([this] { return ++calls > 0; }, 100);
    database.connection().close();
    database.exec(kLongCount);
    EXPECT_EQ(calls, 0) << "the handle still called the connection's hook";

    database.connection().adoptHandle(database.handle());
    EXPECT_EQ(count(kLongCount), 200000);
    EXPECT_GT(calls, 0);
}

} // namespace
