// What only the PostgreSQL driver has: its own connections from the parameters, a server that
// refuses, is down or goes away, the server's types and texts.
#include "EngineDatabase.h"
#include "PgTestServer.h"
#include "QtPrinters.h"
#include "session/db/DatabaseError.h"
#include "session/db/Query.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port on which nothing listens: one the system just gave out and took back.
int closedPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

class PostgresDriver : public testing::Test {
protected:
    void SetUp() override {
        std::string skipped;
        database = EngineDatabase::create(Engine::PostgreSQL, &skipped, "Host_Base");
        if (!database) {
            GTEST_SKIP() << skipped;
        }
        server = *pgtest::server();
        // The database the host connection sits on.
        db::Query name("Host_Base");
        name.setSqlText("select current_database() from dual");
        name.open();
        databaseName = name.field(0).asString();
    }

    QString uriWithoutPassword() const {
        return QStringLiteral("postgresql://postgres@%1:%2/%3")
            .arg(server.host, server.port, databaseName);
    }

    // A message from a failure of `work`, or a failed test.
    template <typename Work> QString failureOf(Work work) {
        try {
            work();
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
        ADD_FAILURE() << "expected a DatabaseError";
        return {};
    }

    std::unique_ptr<EngineDatabase> database;
    pgtest::Server server;
    QString databaseName;
};

TEST_F(PostgresDriver, OpensByItselfFromAUriOrHostLinesAndRunsAfterConnect) {
    database->exec("CREATE TABLE X (A INTEGER)");
    const QList<QStringList> forms{
        {"SERVER NAME=" + uriWithoutPassword(), "USER NAME=postgres", "PASSWORD=" + server.password,
         "DEFAULT COMPANY=3"},
        {"HOST=" + server.host, "PORT=" + server.port, "DATABASE=" + databaseName,
         "USER_NAME=postgres", "PASSWORD=" + server.password, "DEFAULT COMPANY=4"},
    };
    for (const QStringList& params : forms) {
        SCOPED_TRACE(params.first().toStdString());
        db::Connection connection("Data_Base", "postgresql");
        connection.setParams(params);
        connection.afterConnect = [](db::Connection& c) {
            db::Query q("Data_Base");
            q.setSqlText("insert into x values (:a)");
            q.param("a").setInteger(c.paramValue("DEFAULT COMPANY").toInt());
            q.exec();
        };
        db::Query q("Data_Base");
        q.setSqlText("select max(a) from x");
        q.open();
        EXPECT_EQ(q.field(0).asInteger(), connection.paramValue("DEFAULT COMPANY").toInt());
        EXPECT_FALSE(connection.isAdopted());
    }
}

TEST_F(PostgresDriver, ADatabaseParameterIsOnlyADatabasesName) {
    // Read as a connection text, it would ask this server without TLS for TLS.
    const QString name = databaseName + QStringLiteral(" sslmode=require");
    db::Connection connection("Data_Base", "POSTGRESQL");
    connection.setParams(QStringList{"HOST=" + server.host, "PORT=" + server.port,
                                     "DATABASE=" + name, "USER_NAME=postgres",
                                     "PASSWORD=" + server.password});
    const QString message = failureOf([&] { connection.open(); });
    EXPECT_TRUE(message.contains(QStringLiteral("database \"%1\" does not exist").arg(name)))
        << message.toStdString();
}

TEST_F(PostgresDriver, AnAdoptedConnectionIsNeverClosed) {
    PGconn* host = static_cast<PGconn*>(database->handle());
    database->connection().close();
    EXPECT_EQ(PQstatus(host), CONNECTION_OK);
    database->connection().adoptHandle(host);
    db::Query q("Host_Base");
    q.setSqlText("select 1 from dual");
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1);
}

TEST_F(PostgresDriver, AWrongPasswordGivesTheServersRefusalWithoutThePassword) {
    const QString secret = QStringLiteral("s3nha-errada");
    db::Connection connection("Data_Base", "POSTGRESQL");
    connection.setParams(QStringList{"SERVER NAME=" + uriWithoutPassword(), "PASSWORD=" + secret});
    QString message = failureOf([&] { connection.open(); });
    EXPECT_TRUE(message.contains("password authentication failed")) << message.toStdString();
    EXPECT_FALSE(message.contains(secret)) << message.toStdString();

    // In the URI, and in a URI libpq cannot read: never repeated either.
    connection.setParams(QStringList{QStringLiteral("SERVER NAME=postgresql://postgres:%1@%2:%3/%4")
                                         .arg(secret, server.host, server.port, databaseName)});
    message = failureOf([&] { connection.open(); });
    EXPECT_TRUE(message.contains("password authentication failed")) << message.toStdString();
    EXPECT_FALSE(message.contains(secret)) << message.toStdString();
    connection.setParams(QStringList{QStringLiteral("SERVER NAME=postgresql://postgres:%1@%2:%3/"
                                                    "%4?nao_existe=%1")
                                         .arg(secret, server.host, server.port, databaseName)});
    message = failureOf([&] { connection.open(); });
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(message.contains(secret)) << message.toStdString();
}

TEST_F(PostgresDriver, AServerThatIsDownGivesAnErrorAtOnce) {
    const QString port = QString::number(closedPort());
    db::Connection connection("Data_Base", "POSTGRESQL");
    connection.setParams(QStringList{"HOST=127.0.0.1", "PORT=" + port, "DATABASE=x", "PASSWORD=y"});
    const QString message = failureOf([&] { connection.open(); });
    EXPECT_TRUE(message.contains("refused")) << message.toStdString();
}

TEST_F(PostgresDriver, AServerThatGoesAwayMidQueryGivesItsTextNotAHang) {
    PGconn* admin = pgtest::connect(databaseName);
    const int pid = PQbackendPID(static_cast<PGconn*>(database->handle()));
    bool terminated = false;
    database->connection().setProgressHook(
        [&] {
            if (!terminated) {
                terminated = true;
                pgtest::exec(admin, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
            }
            return true;
        },
        1);
    db::Query q("Host_Base");
    q.setSqlText("select count(*) from generate_series(1, 50000000)");
    const QString message = failureOf([&] { q.open(); });
    EXPECT_TRUE(terminated);
    EXPECT_TRUE(message.contains("terminating connection")) << message.toStdString();
    EXPECT_FALSE(q.isOpen());

    // Whatever runs next fails too, at once.
    q.setSqlText("select 1 from dual");
    EXPECT_FALSE(failureOf([&] { q.open(); }).isEmpty());
    PQfinish(admin);
}

TEST_F(PostgresDriver, FailuresCarryTheServersOwnText) {
    database->exec("CREATE FUNCTION falha() RETURNS integer LANGUAGE plpgsql AS "
                   "$$ BEGIN RAISE EXCEPTION 'ORA-20001: Título não encontrado'; END $$");
    db::Query q("Host_Base");
    q.setSqlText("select falha() from dual");
    EXPECT_EQ(failureOf([&] { q.open(); }), "ORA-20001: Título não encontrado");
    q.setSqlText("select nao_existe from dual");
    EXPECT_EQ(failureOf([&] { q.open(); }), "column \"nao_existe\" does not exist");
}

struct TypeCase {
    const char* name;
    const char* expression;
    QMetaType::Type type;
    const char* text; // Field::asString
};

class PostgresTypes : public PostgresDriver, public testing::WithParamInterface<TypeCase> {};

TEST_P(PostgresTypes, ReadAsTheLayerPromises) {
    db::Query q("Host_Base");
    q.setSqlText(QStringLiteral("select %1 from dual").arg(GetParam().expression));
    q.open();
    const db::Field f = q.field(0);
    EXPECT_EQ(f.value().typeId(), GetParam().type) << f.value().typeName();
    EXPECT_EQ(f.asString(), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, PostgresTypes,
    testing::Values(TypeCase{"smallint", "cast(2 as smallint)", QMetaType::LongLong, "2"},
                    TypeCase{"bigint", "cast(9007199254740993 as bigint)", QMetaType::LongLong,
                             "9007199254740993"},
                    TypeCase{"numeric", "cast(1234.50 as numeric)", QMetaType::Double, "1234.5"},
                    TypeCase{"float", "cast(0.25 as float8)", QMetaType::Double, "0.25"},
                    TypeCase{"oracleDate", "cast('2025-12-10 18:30:15' as oracle.date)",
                             QMetaType::QDateTime, "10/12/2025 18:30:15"},
                    TypeCase{"timestamp", "cast('2025-12-10 18:30:15.250' as timestamp)",
                             QMetaType::QDateTime, "10/12/2025 18:30:15"},
                    TypeCase{"date", "cast('2025-12-10' as date)", QMetaType::QDateTime,
                             "10/12/2025"},
                    TypeCase{"text", "cast('Ação' as text)", QMetaType::QString, "Ação"},
                    TypeCase{"bytea", "cast('\\x41c3a7' as bytea)", QMetaType::QByteArray, "Aç"},
                    TypeCase{"null", "cast(null as numeric)", QMetaType::UnknownType, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PostgresDriver, DatesReadTheSameWhateverTheSessionsDateStyle) {
    for (const char* style :
         {"ISO, DMY", "SQL, DMY", "SQL, MDY", "German", "Postgres, MDY", "Postgres, DMY"}) {
        SCOPED_TRACE(style);
        database->exec(QStringLiteral("SET DateStyle = '%1'").arg(style));
        db::Query q("Host_Base");
        q.setSqlText("select to_date('10/12/2025 18:30:15', 'dd/mm/yyyy hh24:mi:ss') d, "
                     "cast(null as date) n from dual");
        q.open();
        EXPECT_EQ(q.field("d").asDateTime(), QDateTime(QDate(2025, 12, 10), QTime(18, 30, 15)));
        EXPECT_TRUE(q.field("n").isNull());
    }
}

TEST_F(PostgresDriver, ResultNamesComeBackAsOraclesUnlessQuoted) {
    db::Query q("Host_Base");
    q.setSqlText("select 1 codigo, 2 \"Data\", 3 \"USER\" from dual");
    q.open();
    EXPECT_EQ(q.fieldName(0), "CODIGO");
    EXPECT_EQ(q.fieldName(1), "Data");
    EXPECT_EQ(q.fieldName(2), "USER");
}

// Values are bound on the server: no text of theirs ever becomes part of the statement.
TEST_F(PostgresDriver, AHostileValueStaysAValue) {
    database->exec("CREATE TABLE CLIENTE (NOME TEXT)");
    const QStringList hostile{
        "x'); DROP TABLE CLIENTE; --",        "' OR '1'='1",
        "\\'; SELECT pg_sleep(10); --",       "$1 $$ :nome ::text",
        "Robert\"); DELETE FROM CLIENTE; --",
    };
    db::Query insert("Host_Base");
    insert.setSqlText("insert into cliente (nome) values (:nome)");
    for (const QString& value : hostile) {
        insert.param("nome").setText(value);
        insert.exec();
    }
    db::Query find("Host_Base");
    find.setSqlText("select count(*) from cliente where nome = :nome or nome like :padrao");
    for (const QString& value : hostile) {
        find.param("nome").setText(value);
        find.param("padrao").setText(value.left(3) + "%");
        find.close();
        find.open();
        EXPECT_GE(find.field(0).asInteger(), 1) << value.toStdString();
    }
    find.param("nome").setText("' OR '1'='1");
    find.param("padrao").setText("nada");
    find.close();
    find.open();
    EXPECT_EQ(find.field(0).asInteger(), 1);
    find.param("nome").setText("ninguém");
    find.close();
    find.open();
    EXPECT_EQ(find.field(0).asInteger(), 0);
}

TEST_F(PostgresDriver, OpensTheSessionOfAHostDatabase) {
    database->exec("CREATE FUNCTION corvanta.abre_sessao() RETURNS void LANGUAGE plpgsql AS $$ "
                   "BEGIN CREATE TEMP TABLE IF NOT EXISTS zenta__zenta_session "
                   "(name text, c_value text, n_value numeric); END $$");
    db::Connection connection("Data_Base", "POSTGRESQL");
    connection.setParams(
        QStringList{"SERVER NAME=" + uriWithoutPassword(), "PASSWORD=" + server.password});
    db::Query q("Data_Base");
    q.setSqlText("select count(*) from zenta.zenta_session");
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 0);
}

// Rows arrive while they are read; a second statement on the connection meanwhile finds it free
// and leaves the first one's rows as they were, nulls, texts and bytes included.
TEST_F(PostgresDriver, AnotherStatementWhileRowsArriveLeavesThemIntact) {
    db::Query outer("Host_Base");
    outer.setSqlText("select x, case when x % 3 <> 0 then 'Ação ' || x end t, "
                     "       case when x % 5 = 0 then cast('\\x41c3a7' as bytea) end b, "
                     "       cast(null as numeric) n "
                     "  from generate_series(1, 50000) x order by x");
    outer.open();
    db::Query inner("Host_Base");
    inner.setSqlText("select :x * 2 from dual");
    qint64 sum = 0;
    qint64 rows = 0;
    for (; !outer.eof(); outer.next()) {
        if (rows++ % 10000 == 0) {
            inner.param("x").setInteger(outer.field(0).asInteger());
            inner.close();
            inner.open();
            EXPECT_EQ(inner.field(0).asInteger(), 2 * outer.field(0).asInteger());
        }
        const qint64 x = outer.field(0).asInteger();
        sum += x;
        if (x % 3 != 0) {
            EXPECT_EQ(outer.field(1).asString(), QStringLiteral("Ação %1").arg(x));
        } else {
            EXPECT_TRUE(outer.field(1).isNull()) << x;
        }
        EXPECT_EQ(outer.field(2).value().toByteArray(),
                  x % 5 == 0 ? QByteArray("A\xc3\xa7") : QByteArray())
            << x;
        EXPECT_TRUE(outer.field(3).isNull()) << x;
    }
    EXPECT_EQ(rows, 50000);
    EXPECT_EQ(sum, 50000LL * 50001 / 2);
}

} // namespace
