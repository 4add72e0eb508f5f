// The session side of the server: login, permissions, current company, NLS conversion into the
// key-list table, per-session tables, the message catalogue, the server clock, sorts beyond the
// page cache and the release of the extension's statements when a connection closes.
#include "HostDbFixture.h"

#include <QDateTime>
#include <QDir>
#include <cmath>
#include <unistd.h>

namespace {

class SessionTest : public HostDbTest {
protected:
    void SetUp() override {
        HostDbTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        exec(QStringLiteral(R"(
INSERT INTO ZENTA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES
    (1, 'EMPRESA UM'), (2, 'EMPRESA DOIS'), (3, 'EMPRESA TRES');
)"));
        host_.addUser(QStringLiteral("ana"), QStringLiteral("senha-ana"));
        host_.addUser(QStringLiteral("BRUNO"), QStringLiteral("senha-bruno"));
        host_.grantCompany(QStringLiteral("ana"), 1);
        host_.grantCompany(QStringLiteral("ana"), 2);
        host_.grantCompany(QStringLiteral("bruno"), 2);
    }
    bool embedded() const { return host_.engine() == Engine::Sqlite; }
};

TEST_P(SessionTest, LoginChecksThePasswordAndNamesTheUserInUpperCase) {
    const Db db = session(QStringLiteral("Ana"), QStringLiteral("senha-ana"));
    EXPECT_EQ(value(db, "SELECT USER()").toString(), QStringLiteral("ANA"));

    for (const auto& [user, password] :
         {std::pair{"ana", "senha-bruno"}, std::pair{"ana", ""}, std::pair{"carla", "senha-ana"}}) {
        try {
            session(QString::fromUtf8(user), QString::fromUtf8(password));
            ADD_FAILURE() << user << " logged in with a wrong password";
        } catch (const hostdb::HostDbError& e) {
            // The real server refuses with its own words.
            if (embedded()) {
                EXPECT_EQ(e.message(),
                          QStringLiteral("ORA-01017: invalid username/password; logon denied"));
            } else if (QString::fromUtf8(password).isEmpty()) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("no password supplied")))
                    << e.message();
            } else {
                EXPECT_TRUE(e.message().contains(
                    QStringLiteral("password authentication failed for user \"%1\"")
                        .arg(QString::fromUtf8(user))))
                    << e.message();
            }
        }
    }
    // The password is not in the database in clear.
    EXPECT_EQ(value(host_.admin(), "SELECT COUNT(*) FROM ZENTA__USUARIO WHERE SENHA_HASH LIKE "
                                   "'%senha%' OR SALT LIKE '%senha%'")
                  .toInt(),
              0);
}

TEST_P(SessionTest, NobodyLoggedInHasNoUser) {
    if (!embedded()) {
        GTEST_SKIP() << "the server has no connection without a user";
    }
    EXPECT_TRUE(run(host_.admin(), "SELECT USER()").error.startsWith(QStringLiteral("ORA-01012")));
    EXPECT_EQ(value(host_.admin(), "SELECT ZENTA__PERMISSAO_EMPRESA(1)").toInt(), 0);
}

TEST_P(SessionTest, PermissionsFollowTheDatabaseUser) {
    const Db ana = session(QStringLiteral("ana"), QStringLiteral("senha-ana"));
    const Db bruno = session(QStringLiteral("bruno"), QStringLiteral("senha-bruno"));
    EXPECT_EQ(value(ana, "SELECT ZENTA__PERMISSAO_EMPRESA(1)").toInt(), 1);
    EXPECT_EQ(value(bruno, "SELECT ZENTA__PERMISSAO_EMPRESA(1)").toInt(), 0);
    EXPECT_EQ(value(bruno, "SELECT ZENTA__PERMISSAO_EMPRESA('2')").toInt(), 1);
    EXPECT_EQ(value(ana, "SELECT ZENTA__PERMISSAO_EMPRESA(NULL)").toInt(), 0);
    EXPECT_EQ(column(ana, "SELECT CODIGO_EMPRESA FROM ZENTA__EMPRESAS_PERMITIDAS ORDER BY 1"),
              QStringList({"1", "2"}));
    EXPECT_EQ(column(bruno, "SELECT CODIGO_EMPRESA FROM ZENTA__EMPRESAS_PERMITIDAS"),
              QStringList({"2"}));
}

TEST_P(SessionTest, CurrentCompanyIsPerSessionAndMustBePermitted) {
    const Db ana = session(QStringLiteral("ana"), QStringLiteral("senha-ana"), 2);
    const Db bruno = session(QStringLiteral("bruno"), QStringLiteral("senha-bruno"));
    EXPECT_EQ(value(ana, "SELECT ZENTA__PKG_ZENTA__GET_EMPRESA()").toInt(), 2);
    EXPECT_EQ(value(bruno, "SELECT ZENTA__PKG_ZENTA__GET_EMPRESA()").toInt(), 0);

    value(ana, "SELECT ZENTA__PKG_ZENTA__SET_EMPRESA(1)");
    EXPECT_EQ(value(ana, "SELECT ZENTA__PKG_ZENTA__GET_EMPRESA()").toInt(), 1);

    const Outcome notPermitted = run(bruno, "SELECT ZENTA__PKG_ZENTA__SET_EMPRESA(1)");
    EXPECT_TRUE(notPermitted.error.startsWith(QStringLiteral("ORA-20002"))) << notPermitted.error;
    const Outcome missing = run(ana, "SELECT ZENTA__PKG_ZENTA__SET_EMPRESA(9)");
    EXPECT_TRUE(missing.error.startsWith(QStringLiteral("ORA-20001"))) << missing.error;
    EXPECT_EQ(value(ana, "SELECT ZENTA__PKG_ZENTA__GET_EMPRESA()").toInt(), 1);
}

TEST_P(SessionTest, CompanyPastTheIntegerRangeOverflows) {
    const Db ana = session(QStringLiteral("ana"), QStringLiteral("senha-ana"), 2);
    for (const char* sql : {"SELECT ZENTA__PKG_ZENTA__SET_EMPRESA(1e300)",
                            "SELECT ZENTA__PKG_ZENTA__SET_EMPRESA(-1e300)",
                            "SELECT ZENTA__PKG_ZENTA__SET_EMPRESA(9e999)",
                            "SELECT ZENTA__PKG_ZENTA__SET_EMPRESA(9.3e18)"}) {
        const Outcome outcome = run(ana, sql);
        EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("ORA-01426"))) << sql << outcome.error;
    }
    EXPECT_EQ(value(ana, "SELECT ZENTA__PKG_ZENTA__GET_EMPRESA()").toInt(), 2);
}

class KeyListTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        db_ = session(QStringLiteral("ana"), QStringLiteral("senha-ana"));
    }
    Outcome insert(const char* column, const QString& text) {
        return run(db_,
                   QStringLiteral("INSERT INTO ZENTA__CLAUSULA_IN (CHAVE, %1) VALUES (7, ?1)")
                       .arg(QLatin1String(column)),
                   {text});
    }
    int count(const char* condition, const QVariant& arg) {
        return value(db_,
                     QStringLiteral("SELECT COUNT(*) FROM ZENTA__CLAUSULA_IN WHERE %1")
                         .arg(QLatin1String(condition)),
                     {arg})
            .toInt();
    }
    Db db_;
};

TEST_P(KeyListTest, TextsArriveAsDatesAndNumbers) {
    EXPECT_EQ(insert("DATA", QStringLiteral("15/03/2024")).error, QString());
    EXPECT_EQ(insert("DATA", QStringLiteral("5/3/2024 18:00:00")).error, QString());
    EXPECT_EQ(insert("NUMERO", QStringLiteral("1234,5")).error, QString());
    EXPECT_EQ(insert("NUMERO", QStringLiteral("-42")).error, QString());
    EXPECT_EQ(insert("CARACTER", QStringLiteral("15/03/2024")).error, QString());

    // The converted values are real dates and numbers: the report's subqueries match them.
    EXPECT_EQ(count("DATA = ?1", at(2024, 3, 15)), 1);
    EXPECT_EQ(count("DATA = ?1", QDateTime(QDate(2024, 3, 5), QTime(18, 0))), 1);
    EXPECT_EQ(count("NUMERO = ?1", 1234.5), 1);
    EXPECT_EQ(count("NUMERO < ?1", 0), 1);
    EXPECT_EQ(count("NUMERO IN (SELECT -42 FROM ZENTA__CLAUSULA_IN) AND CHAVE = ?1", 7), 1);
    EXPECT_EQ(count("CARACTER = ?1", QStringLiteral("15/03/2024")), 1);
    EXPECT_EQ(count("CHAVE = ?1", 7), 5);
}

TEST_P(KeyListTest, FailedConversionLeavesNothingBehind) {
    struct {
        const char* name;
        const char* sql;
        const char* error;
    } cases[] = {
        {"word",
         "INSERT INTO ZENTA__CLAUSULA_IN (CHAVE, DATA) VALUES (7, '15/03/2024'), "
         "(7, 'amanhã')",
         "ORA-01858"},
        {"month", "INSERT INTO ZENTA__CLAUSULA_IN (CHAVE, DATA) VALUES (7, '15/13/2024')",
         "ORA-01843"},
        {"day", "INSERT INTO ZENTA__CLAUSULA_IN (CHAVE, DATA) VALUES (7, '30/02/2024')",
         "ORA-01847"},
        {"trailing", "INSERT INTO ZENTA__CLAUSULA_IN (CHAVE, DATA) VALUES (7, '01/02/2024x')",
         "ORA-01830"},
        {"number",
         "INSERT INTO ZENTA__CLAUSULA_IN (CHAVE, NUMERO) VALUES (7, '1'), (7, '2'), "
         "(7, '1.234,5')",
         "ORA-01722"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run(db_, c.sql);
        EXPECT_TRUE(outcome.error.startsWith(QString::fromUtf8(c.error)))
            << c.name << ": " << outcome.error.toStdString();
        EXPECT_EQ(value(db_, "SELECT COUNT(*) FROM ZENTA__CLAUSULA_IN").toInt(), 0) << c.name;
    }
}

TEST_P(KeyListTest, NumbersFollowTheSessionsNumericCharacters) {
    value(db_, "SELECT ZENTA__SET_NLS_PARAMETERS('.,')");
    EXPECT_EQ(insert("NUMERO", QStringLiteral("2,5")).error.left(9), QStringLiteral("ORA-01722"));
    value(db_, "SELECT ZENTA__SET_NLS_PARAMETERS()");
    EXPECT_EQ(insert("NUMERO", QStringLiteral("2,5")).error, QString());
    EXPECT_DOUBLE_EQ(value(db_, "SELECT NUMERO FROM ZENTA__CLAUSULA_IN").toDouble(), 2.5);
}

TEST_P(SessionTest, SessionTablesBelongToTheirConnection) {
    const Db first = session(QStringLiteral("ana"), QStringLiteral("senha-ana"));
    const Db second = session(QStringLiteral("ana"), QStringLiteral("senha-ana"));
    host_.writeSessionParameters(first, {{QStringLiteral("USER NAME"), QStringLiteral("ANA")},
                                         {QStringLiteral("LANGUAGE"), QStringLiteral("3")}});
    value(first, "INSERT INTO ZENTA__CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 1)");

    EXPECT_EQ(column(first, "SELECT NAME || '=' || C_VALUE FROM ZENTA__ZENTA_SESSION "
                            "ORDER BY N_VALUE"),
              QStringList({"*BDE*USER NAME=ANA", "*BDE*LANGUAGE=3"}));
    EXPECT_EQ(value(first, "SELECT COUNT(*) FROM ZENTA__CLAUSULA_IN").toInt(), 1);
    EXPECT_EQ(value(second, "SELECT COUNT(*) FROM ZENTA__ZENTA_SESSION").toInt(), 0);
    EXPECT_EQ(value(second, "SELECT COUNT(*) FROM ZENTA__CLAUSULA_IN").toInt(), 0);
}

struct CatalogueCase {
    const char* name;
    const char* message;
    const char* expected; // nullptr: no user text
};

void PrintTo(const CatalogueCase& c, std::ostream* os) {
    *os << c.name;
}

class CatalogueTest : public HostDbTestOn<std::tuple<Engine, CatalogueCase>> {};

TEST_P(CatalogueTest, GivesTheUserText) {
    host_.addUser(QStringLiteral("ana"), QStringLiteral("senha-ana"));
    const Db db = session(QStringLiteral("ana"), QStringLiteral("senha-ana"));
    const CatalogueCase& c = std::get<1>(GetParam());
    const QVariant text = value(db, "SELECT ZENTA__PKG_ERRO__MENSAGEM_ERRO(?1)",
                                {c.message ? QVariant(QString::fromUtf8(c.message)) : QVariant()});
    if (c.expected) {
        EXPECT_EQ(text.toString(), QString::fromUtf8(c.expected));
    } else {
        EXPECT_TRUE(text.isNull()) << text.toString().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, CatalogueTest,
    ::testing::Combine(
        kEngines,
        ::testing::Values(
            CatalogueCase{"UniqueKey", "ORA-00001: unique constraint (ZENTA.PK_X) violated",
                          "Registro já cadastrado.\nVerifique os dados informados."},
            CatalogueCase{"InsideLongerText", "Erro ao gravar: ORA-02292: integrity constraint",
                          "Este registro possui registros dependentes e não pode ser excluído."},
            CatalogueCase{"DateFamily", "ORA-01843: not a valid month",
                          "Data inválida.\nInforme a data no formato dd/mm/aaaa."},
            CatalogueCase{"UnknownGivesItself", "ORA-12345: something else",
                          "ORA-12345: something else"},
            CatalogueCase{"ApplicationText", "Índice inválido !", "Índice inválido !"},
            CatalogueCase{"CaseMatters", "ora-00001: unique constraint",
                          "ora-00001: unique constraint"},
            CatalogueCase{"Null", nullptr, nullptr})),
    [](const ::testing::TestParamInfo<std::tuple<Engine, CatalogueCase>>& info) {
        return engineName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

double nowAsDayNumber() {
    const QDateTime now = QDateTime::currentDateTime();
    return QDate(1899, 12, 30).daysTo(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

TEST_P(SessionTest, ServerClockIsSetApartFromTheWorkstationClock) {
    const Db db = session(QStringLiteral("ana"), QStringLiteral("senha-ana"));
    const double tolerance = 5.0 / 86400; // seconds pass while the test runs

    EXPECT_NEAR(value(db, "SELECT SYSDATE()").toDouble(), nowAsDayNumber(), tolerance);

    host_.setServerClockOffset(-3 * 3600);
    EXPECT_NEAR(value(db, "SELECT SYSDATE()").toDouble(), nowAsDayNumber() - 0.125, tolerance);

    const QDateTime fixed(QDate(2024, 3, 15), QTime(14, 30, 15));
    host_.setServerClockFixed(fixed);
    EXPECT_DOUBLE_EQ(value(db, "SELECT SYSDATE()").toDouble(), day(2024, 3, 15) + 52215.0 / 86400);

    host_.resetServerClock();
    const double now = value(db, "SELECT SYSDATE()").toDouble();
    EXPECT_NEAR(now, nowAsDayNumber(), tolerance);
    // The server's clock has whole seconds.
    const double seconds = (now - std::floor(now)) * 86400;
    EXPECT_NEAR(seconds, std::round(seconds), 1e-3);
}

// The process's open files that no longer have a name in their folder.
int unnamedOpenFiles() {
    int count = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files)) {
        char target[4096];
        const QByteArray link = QStringLiteral("/proc/self/fd/%1").arg(entry).toUtf8();
        const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
        if (length > 0 && QByteArray(target, length).endsWith(" (deleted)")) {
            ++count;
        }
    }
    return count;
}

// A sort far larger than the session's page cache keeps only part of its rows in memory and
// merges the rest from temporary files, which have no name in their folder while open and are
// gone with the statement.
TEST_P(SessionTest, LargeSortSpillsToTemporaryFilesThatLeaveNothingBehind) {
    if (!embedded()) {
        GTEST_SKIP() << "the server sorts on its own";
    }
    const Db db = session(QStringLiteral("ana"), QStringLiteral("senha-ana"));
    const int before = unnamedOpenFiles();
    sqlite3_stmt* stmt = nullptr;
    // About 40 MB of rows to sort, in an order unlike the one they are made in.
    ASSERT_EQ(
        sqlite3_prepare_v2(db.lite,
                           "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                           "WHERE I < 200000) "
                           "SELECT printf('%0200d', I * 7919 % 200003) AS T FROM N ORDER BY T",
                           -1, &stmt, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))),
              QByteArray(199, '0') + '1');
    EXPECT_GT(unnamedOpenFiles(), before);
    sqlite3_finalize(stmt);
    EXPECT_EQ(unnamedOpenFiles(), before);
}

// The extension keeps its statements prepared between calls; closing must still work.
TEST_P(SessionTest, ConnectionClosesAfterTheRoutinesRan) {
    if (!embedded()) {
        GTEST_SKIP() << "the embedded server's prepared statements";
    }
    sqlite3* db =
        hostdb::openSession(host_.path(), QStringLiteral("ana"), QStringLiteral("senha-ana"), 1);
    value(db, "SELECT SYSDATE(), ZENTA__PERMISSAO_EMPRESA(1), "
              "ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_ABERTO(1, 45000)");
    // A rolled-back schema change resets the session's schemas, which disconnects the session's
    // table; the statements prepared after that must still go at close.
    hostdb::exec(db, QStringLiteral("BEGIN; CREATE TEMP TABLE PASSAGEIRA (X); ROLLBACK"));
    value(db, "SELECT ZENTA_FIN__PKG_CHEQUE_PRE__VALOR_ABERTO(1, 45000), SYSDATE()");
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

INSTANTIATE_TEST_SUITE_P(Engines, SessionTest, kEngines, engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, KeyListTest, kEngines, engineTestName);

} // namespace
