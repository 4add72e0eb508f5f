#include "session/db/Query.h"
#include "EngineDatabase.h"
#include "QtPrinters.h"
#include "session/db/DatabaseError.h"
#include "session/db/DayNumber.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class QueryOnConnection : public OnEngine {
protected:
    void SetUp() override {
        OnEngine::SetUp();
        if (!database) {
            return;
        }
        database->exec(pick(
            "CREATE TABLE T (ID INTEGER, NOME TEXT, VALOR NUMBER, DATA DATE, FOTO BLOB);"
            "INSERT INTO T VALUES (1, 'um', 1.5, 46001, x'89504E47'),"
            "(2, 'dois', NULL, NULL, NULL);",
            "CREATE TABLE T (ID INTEGER, NOME TEXT, VALOR NUMERIC, DATA oracle.date, FOTO BYTEA);"
            "INSERT INTO T VALUES (1, 'um', 1.5, '2025-12-10', '\\x89504E47'),"
            "(2, 'dois', NULL, NULL, NULL);"));
    }
};

TEST_P(QueryOnConnection, ReadsRowsForwardWithTypedFields) {
    db::Query q("DATA_BASE"); // connection names ignore case
    q.addSql("select id, nome, valor, data, foto");
    q.addSql("from t order by id");
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_FALSE(q.isEmpty());
    EXPECT_EQ(q.fieldCount(), 5);
    EXPECT_EQ(q.field("Nome").asString(), "um");
    EXPECT_EQ(q.field(2).asFloat(), 1.5);
    EXPECT_EQ(q.field("data").asDateTime().date(), QDate(2025, 12, 10));
    EXPECT_EQ(q.field("foto").asBlob(), QByteArray("\x89PNG"));
    q.next();
    EXPECT_EQ(q.field("id").asInteger(), 2);
    EXPECT_TRUE(q.field("valor").isNull());
    EXPECT_EQ(q.field("valor").asFloat(), 0.0);
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_THROW((void)q.field("nao_existe"), db::DatabaseError);
}

TEST_P(QueryOnConnection, EmptyResult) {
    db::Query q("Data_Base");
    q.setSqlText("select * from t where id = :id");
    q.param("id").setInteger(99);
    q.open();
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.isEmpty());
}

TEST_P(QueryOnConnection, ChangingTheTextClosesAndRebuildsParametersKeepingValues) {
    db::Query q("Data_Base");
    q.setSqlText("select nome from t where id = :id and :outro is null");
    q.param("id").setInteger(2);
    q.open();
    EXPECT_EQ(q.field(0).asString(), "dois");

    q.setSqlText("select nome || :sufixo from t where id = :ID");
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(q.findParam("outro"), nullptr);
    q.param("sufixo").setText("!");
    q.open();
    EXPECT_EQ(q.field(0).asString(), "dois!");
}

TEST_P(QueryOnConnection, ParameterTypesBindAsSet) {
    db::Query q("Data_Base");
    q.setSqlText("select count(*) from t where data = :d and valor = :v and id = :i and nome = :n");
    q.param("d").setDate(QDate(2025, 12, 10));
    q.param("v").setFloat(1.5);
    q.param("i").setInteger(1);
    q.param("n").setText("um");
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1);
}

// A parameter standing alone in the select list comes back as what it was set as, not as a text,
// also where the text uses it in a computation as well.
TEST_P(QueryOnConnection, ParametersSelectedAsColumnsKeepTheirType) {
    db::Query q("Data_Base");
    q.setSqlText("select :v v, :i i, :n n from t where id = 1");
    q.param("v").setFloat(2.5);
    q.param("i").setInteger(7);
    q.param("n").setText("um");
    q.open();
    EXPECT_EQ(q.field("V").value(), QVariant(2.5));
    EXPECT_EQ(q.field("I").value(), QVariant(qlonglong{7}));
    EXPECT_EQ(q.field("N").value(), QVariant(QStringLiteral("um")));

    db::Query soma("Data_Base");
    soma.setSqlText("select :v v, :v + 1 w from t where id = 1");
    soma.param("v").setFloat(2.5);
    soma.open();
    EXPECT_EQ(soma.field("V").value(), QVariant(2.5));
    EXPECT_EQ(soma.field("W").asFloat(), 3.5);
}

// A text that the server must see again with the parameters' types, prepared inside the host's
// transaction, leaves that transaction usable.
TEST_P(QueryOnConnection, PreparingAgainInsideTheHostsTransactionKeepsIt) {
    database->exec("BEGIN");
    database->exec("INSERT INTO T (ID, NOME) VALUES (3, 'tres')");
    db::Query q("Data_Base");
    q.setSqlText("select :v v, :v + 1 w from t where id = 3");
    q.param("v").setFloat(2.5);
    q.open();
    EXPECT_EQ(q.field("W").asFloat(), 3.5);
    q.close();
    database->exec("COMMIT");
    db::Query contagem("Data_Base");
    contagem.setSqlText("select count(*) from t");
    contagem.open();
    EXPECT_EQ(contagem.field(0).asInteger(), 3);
}

TEST_P(QueryOnConnection, UnsetOrDeclaredParametersBindAsNull) {
    db::Query q("Data_Base");
    q.setSqlText("select count(*) from t where :semvalor is null and :declarado is null");
    q.param("declarado").declare(db::ParamType::Float);
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 2);
}

TEST_P(QueryOnConnection, FailureCarriesTheDatabaseTextAndLeavesTheConnectionUsable) {
    db::Query bad("Data_Base");
    bad.setSqlText("insert into t (id) values (:id)");
    database->exec("CREATE UNIQUE INDEX T_ID ON T (ID)");
    bad.param("id").setInteger(1);
    try {
        bad.exec();
        FAIL() << "expected a failure";
    } catch (const db::DatabaseError& e) {
        // The engine's own words: "UNIQUE constraint failed", "violates unique constraint".
        EXPECT_TRUE(e.message().contains("UNIQUE", Qt::CaseInsensitive))
            << e.message().toStdString();
    }
    bad.param("id").setInteger(3);
    bad.exec();

    db::Query count("Data_Base");
    count.setSqlText("select count(*) from t");
    count.open();
    EXPECT_EQ(count.field(0).asInteger(), 3);
}

TEST_P(QueryOnConnection, HooksRunAroundOpenAndBeforeOpenMayChangeTheText) {
    db::Query q("Data_Base");
    q.setSqlText("select nome from t where id = 1");
    QString seen;
    q.beforeOpen = [](db::Query& self) { self.setSqlText("select nome from t where id = 2"); };
    q.afterOpen = [&](db::Query& self) { seen = self.field(0).asString(); };
    q.open();
    EXPECT_EQ(seen, "dois");
}

TEST_P(QueryOnConnection, FirstRunsAgainAndRecordCountCounts) {
    db::Query q("Data_Base");
    q.setSqlText("select id from t order by id");
    q.open();
    q.next();
    q.first();
    EXPECT_EQ(q.field(0).asInteger(), 1);
    EXPECT_EQ(q.recordCount(), 2);
}

TEST_P(QueryOnConnection, CloseDatasetsClosesOpenQueries) {
    db::Query q("Data_Base");
    q.setSqlText("select id from t");
    q.open();
    database->connection().closeDatasets();
    EXPECT_FALSE(q.isOpen());
    q.open();
    EXPECT_TRUE(q.isOpen());
}

INSTANTIATE_ON_ENGINES(QueryOnConnection);

TEST(ConnectionLifetime, AdoptedHandleIsNeverClosedAndNoAfterConnectRuns) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
    {
        db::Connection connection("Data_Base");
        int afterConnectRuns = 0;
        connection.afterConnect = [&](db::Connection&) { ++afterConnectRuns; };
        connection.adoptHandle(handle);
        EXPECT_TRUE(connection.isAdopted());
        db::Query q("Data_Base");
        q.setSqlText("create table x (a integer)");
        q.exec();
        connection.close();
        connection.adoptHandle(handle);
        EXPECT_EQ(afterConnectRuns, 0);
    }
    // The handle still works after the connection let go of it.
    EXPECT_EQ(sqlite3_exec(handle, "insert into x values (1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(handle);
}

TEST(ConnectionLifetime, OpensByItselfFromItsParametersAndRunsAfterConnect) {
    QTemporaryDir dir;
    const QString file = dir.filePath("own.db");
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &handle), SQLITE_OK);
        sqlite3_exec(handle, "create table x (a integer)", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    }
    db::Connection connection("Data_Base");
    connection.setParams(QStringLiteral("SERVER NAME=%1\r\nDEFAULT COMPANY=3").arg(file));
    EXPECT_EQ(connection.paramValue("default company"), "3");
    QStringList ran;
    connection.afterConnect = [&](db::Connection& c) {
        db::Query q("Data_Base");
        q.setSqlText("insert into x values (:a)");
        q.param("a").setInteger(c.paramValue("DEFAULT COMPANY").toInt());
        q.exec();
        ran << "afterConnect";
    };
    db::Query q("Data_Base");
    q.setSqlText("select a from x");
    q.open(); // the first query opens the connection
    EXPECT_EQ(ran, QStringList{"afterConnect"});
    EXPECT_EQ(q.field(0).asInteger(), 3);
    EXPECT_FALSE(connection.isAdopted());
    EXPECT_THROW(connection.setParams(QStringList{}), db::DatabaseError);
}

TEST(ConnectionLifetime, FailingAfterConnectFailsTheOpening) {
    QTemporaryDir dir;
    db::Connection connection("Data_Base");
    connection.setParams(QStringList{"SERVER NAME=" + dir.filePath("x.db")});
    sqlite3* handle = nullptr;
    sqlite3_open(dir.filePath("x.db").toUtf8().constData(), &handle);
    sqlite3_close(handle);
    connection.afterConnect = [](db::Connection&) { throw db::DatabaseError("ORA-01924: role"); };
    EXPECT_THROW(connection.open(), db::DatabaseError);
    EXPECT_FALSE(connection.isConnected());
}

TEST(ConnectionLifetime, UnknownConnectionNameFails) {
    db::Query q("Nao_Existe");
    q.setSqlText("select 1 from dual");
    EXPECT_THROW(q.open(), db::DatabaseError);
}

// The SQLite driver keeps the statements of a text for the next time it is prepared.
TEST(ConnectionLifetime, TextPreparedAgainSeesTheSchemaAndDataAsTheyAreNow) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
    {
        db::Connection connection("Data_Base");
        connection.adoptHandle(handle);
        sqlite3_exec(handle, "create table x (a integer); insert into x values (1)", nullptr,
                     nullptr, nullptr);
        db::Query first("Data_Base");
        first.setSqlText("select * from x where a >= :minimo");
        first.param("minimo").setInteger(1);
        first.open();
        EXPECT_EQ(first.fieldCount(), 1);
        first.setSqlText("select 1"); // lets go of the statement

        sqlite3_exec(handle, "alter table x add column b text; insert into x values (2, 'dois')",
                     nullptr, nullptr, nullptr);
        db::Query again("Data_Base");
        again.setSqlText("select * from x where a >= :minimo");
        again.param("minimo").setInteger(2);
        again.open();
        ASSERT_EQ(again.fieldCount(), 2);
        EXPECT_EQ(again.field("b").asString(), "dois");

        // The same text open twice at once: each query reads its own rows.
        db::Query other("Data_Base");
        other.setSqlText("select * from x where a >= :minimo");
        other.param("minimo").setInteger(1);
        other.open();
        EXPECT_EQ(other.field("a").asInteger(), 1);
        EXPECT_EQ(again.field("a").asInteger(), 2);
    }
    // Nothing the connection kept stays behind on the host's handle.
    EXPECT_EQ(sqlite3_close(handle), SQLITE_OK);
}

TEST(DayNumbers, RoundTripDatesAndTimes) {
    EXPECT_EQ(db::toDayNumber(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(db::toDayNumber(QDateTime(QDate(2025, 12, 10), QTime(18, 0))), 46001.75);
    EXPECT_EQ(db::fromDayNumber(46001.5), QDateTime(QDate(2025, 12, 10), QTime(12, 0)));
    EXPECT_EQ(db::fromDayNumber(-1.0).date(), QDate(1899, 12, 29));
}

} // namespace
