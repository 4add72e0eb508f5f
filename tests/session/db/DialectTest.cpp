#include "EngineDatabase.h"
#include "MemoryDatabase.h"
#include "QtPrinters.h"
#include "session/db/DatabaseError.h"
#include "session/db/Query.h"
#include "session/db/postgresql/PostgresDialect.h"
#include "session/db/sqlite/OracleDialect.h"

#include <gtest/gtest.h>

using db::sqlite::translateOracle;

namespace {

struct TranslationCase {
    const char* name;
    const char* oracle;
    const char* sqlite;
};

class Translation : public testing::TestWithParam<TranslationCase> {};

TEST_P(Translation, RewritesOnlyWhatSqliteNeeds) {
    const auto statements = translateOracle(QString::fromUtf8(GetParam().oracle));
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].sql, QString::fromUtf8(GetParam().sqlite));
}

INSTANTIATE_TEST_SUITE_P(
    Statements, Translation,
    testing::Values(
        TranslationCase{"schemaTable", "select * from zenta_fin.titulo_receber t",
                        "SELECT * FROM ZENTA_FIN__TITULO_RECEBER T"},
        TranslationCase{"packageFunction",
                        "select ZENTA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(t.seq, :d) from x",
                        "SELECT ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_ABERTO(T.SEQ, ?1) FROM X"},
        TranslationCase{"memberWithoutParentheses",
                        "where CODIGO_EMPRESA = ZENTA.PKG_ZENTA.GET_EMPRESA",
                        "WHERE CODIGO_EMPRESA = ZENTA__PKG_ZENTA__GET_EMPRESA()"},
        TranslationCase{"sysdateUserDual", "select user \"USER\", sysdate \"Data\" from dual",
                        "SELECT USER() \"USER\", SYSDATE() \"Data\" FROM (SELECT 'X' AS DUMMY)"},
        TranslationCase{"deleteWithoutFrom", "delete zenta.clausula_in where chave = :Chave",
                        "DELETE FROM ZENTA__CLAUSULA_IN WHERE CHAVE = ?1"},
        TranslationCase{"namesInLiteralsUntouched",
                        "select 'zenta_fin.titulo user sysdate :x' from dual",
                        "SELECT 'zenta_fin.titulo user sysdate :x' FROM (SELECT 'X' AS DUMMY)"},
        TranslationCase{"commentsUntouched", "select 1 /* zenta.x :y :: */ -- sysdate :z\nfrom t",
                        "SELECT 1 /* zenta.x :y :: */ -- sysdate :z\nFROM T"},
        TranslationCase{"schemaNameAsAlias", "select 1 zenta, t.zenta_fin from t",
                        "SELECT 1 ZENTA, T.ZENTA_FIN FROM T"},
        TranslationCase{"emptyLiteralIsNull", "select nvl(a, '') from t",
                        "SELECT NVL(A, NULL) FROM T"},
        TranslationCase{"repeatedParameterSharesItsNumber", "where a = :p or b = :q or c = :P",
                        "WHERE A = ?1 OR B = ?2 OR C = ?1"},
        TranslationCase{"literalColonInsideLiteral", "select 'a' || '::' x from t",
                        "SELECT ORA_CONCAT('a', '::') X FROM T"},
        TranslationCase{"concatChainOfNamesCallsAndGroups",
                        "select cli.razao_social||' - '||to_char(cli.codigo) || (a.b) from t",
                        "SELECT ORA_CONCAT(CLI.RAZAO_SOCIAL, ' - ', TO_CHAR(CLI.CODIGO), (A.B)) "
                        "FROM T"},
        TranslationCase{"concatWithCase", "select case when a = 1 then 'x' end || :p from t",
                        "SELECT ORA_CONCAT(CASE WHEN A = 1 THEN 'x' END, ?1) FROM T"},
        TranslationCase{"concatNestedInParentheses", "select ('(' || a || ')') || b from t",
                        "SELECT ORA_CONCAT((ORA_CONCAT('(', A, ')')), B) FROM T"},
        TranslationCase{"concatWithSignedOperands", "select 'a' || -1, +2 || 'b' from t",
                        "SELECT ORA_CONCAT('a', -1), ORA_CONCAT(+2, 'b') FROM T"},
        TranslationCase{"concatSignedArgument", "select f(-2 || 'x', - a.b || 'y') from t",
                        "SELECT F(ORA_CONCAT(-2, 'x'), ORA_CONCAT(- A.B, 'y')) FROM T"},
        TranslationCase{"concatAfterUnknownOperandStaysNullSafe",
                        "select 'a' || not x, 'b' || c from t",
                        "SELECT 'a' || NOT X, ORA_CONCAT('b', C) FROM T"},
        TranslationCase{"concatNestedInArguments", "select f(a || b, (c || d) || e) || g from t",
                        "SELECT ORA_CONCAT(F(ORA_CONCAT(A, B), ORA_CONCAT((ORA_CONCAT(C, D)), E)), "
                        "G) FROM T"},
        TranslationCase{"trailingSemicolon", "select 1 from t; -- done", "SELECT 1 FROM T -- done"},
        TranslationCase{"minus", "select a from t minus select a from u",
                        "SELECT A FROM T EXCEPT SELECT A FROM U"},
        TranslationCase{"unclosedLiteralPassesThrough", "select 'abc from dual",
                        "SELECT 'abc from dual"},
        TranslationCase{"unclosedCommentPassesThrough", "select 1 /* open", "SELECT 1 /* open"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same rules as PostgreSQL writes them.
class PostgresTranslation : public testing::TestWithParam<TranslationCase> {};

TEST_P(PostgresTranslation, RewritesOnlyWhatPostgresNeeds) {
    const auto statements = db::postgresql::translateOracle(QString::fromUtf8(GetParam().oracle));
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].sql, QString::fromUtf8(GetParam().sqlite));
}

INSTANTIATE_TEST_SUITE_P(
    Statements, PostgresTranslation,
    testing::Values(
        TranslationCase{"schemaTableKeepsItsSchema", "select * from zenta_fin.titulo_receber t",
                        "SELECT * FROM ZENTA_FIN.TITULO_RECEBER T"},
        TranslationCase{"packageMemberFlattenedInsideItsSchema",
                        "select ZENTA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(t.seq, :d) from x",
                        "SELECT ZENTA_FIN.PKG_TITULO_RECEBER__VALOR_ABERTO(T.SEQ, $1) FROM X"},
        TranslationCase{"memberWithoutParentheses",
                        "where CODIGO_EMPRESA = ZENTA.PKG_ZENTA.GET_EMPRESA",
                        "WHERE CODIGO_EMPRESA = ZENTA.PKG_ZENTA__GET_EMPRESA()"},
        TranslationCase{"sessionObjectsAreTemporaryTables",
                        "select * from zenta.zenta_session s, zenta.clausula_in c, "
                        "zenta_fis.inconsistencia_contabilizacao i",
                        "SELECT * FROM pg_temp.ZENTA__ZENTA_SESSION S, pg_temp.ZENTA__CLAUSULA_IN "
                        "C, pg_temp.ZENTA_FIS__INCONSISTENCIA_CONTABILIZACAO I"},
        TranslationCase{"sysdateUserDual", "select user \"USER\", sysdate \"Data\" from dual",
                        "SELECT CORVANTA.USUARIO() \"USER\", CORVANTA.SYSDATE() \"Data\" FROM "
                        "DUAL"},
        TranslationCase{"deleteWithoutFrom", "delete zenta.clausula_in where chave = :Chave",
                        "DELETE FROM pg_temp.ZENTA__CLAUSULA_IN WHERE CHAVE = $1"},
        TranslationCase{"namesInLiteralsUntouched",
                        "select 'zenta_fin.titulo user sysdate :x' from dual",
                        "SELECT 'zenta_fin.titulo user sysdate :x' FROM DUAL"},
        TranslationCase{"emptyLiteralIsNull", "select nvl(a, '') from t",
                        "SELECT COALESCE(A, NULL) FROM T"},
        TranslationCase{"repeatedParameterSharesItsNumber", "where a = :p or b = :q or c = :P",
                        "WHERE A = $1 OR B = $2 OR C = $1"},
        TranslationCase{"concatenationNullOnlyWhenEveryPartIs",
                        "select cli.razao_social||' - '||to_char(cli.codigo) from t",
                        "SELECT NULLIF(CONCAT(CLI.RAZAO_SOCIAL, ' - ', TO_CHAR(CLI.CODIGO)), '') "
                        "FROM T"},
        TranslationCase{"concatenationNested", "select f(a || b) || (c || d) from t",
                        "SELECT NULLIF(CONCAT(F(NULLIF(CONCAT(A, B), '')), (NULLIF(CONCAT(C, D), "
                        "''))), '') FROM T"},
        TranslationCase{"minus", "select a from t minus select a from u",
                        "SELECT A FROM T EXCEPT SELECT A FROM U"},
        TranslationCase{"nvlIsCoalesce", "select nvl(t.objeto, 0.1) from t",
                        "SELECT COALESCE(T.OBJETO, 0.1) FROM T"},
        TranslationCase{"decodeOfLiteralsComparesAsTheFirstSearch",
                        "select decode(a.tipo,0,'Atacado',1,'Varejo','') from t",
                        "SELECT CASE CAST((A.TIPO) AS NUMERIC) WHEN (0) THEN ('Atacado') WHEN (1) "
                        "THEN ('Varejo') ELSE (NULL) END FROM T"},
        TranslationCase{"decodeOfParameterAgainstText", "where decode(:p, 'S', -1, 1) = 1",
                        "WHERE CASE CAST(($1) AS TEXT) WHEN ('S') THEN (-1) ELSE (1) END = 1"},
        TranslationCase{"decodeWithNullSearchFindsNull",
                        "select decode(a, null, 'x', :b, 'y') from t",
                        "SELECT CASE WHEN (A) IS NOT DISTINCT FROM (NULL) THEN ('x') WHEN (A) IS "
                        "NOT DISTINCT FROM ($1) THEN ('y') END FROM T"},
        TranslationCase{"decodeNestedAndConcatenated",
                        "select decode(a, 1, decode(b, 'x', c)) || d from t",
                        "SELECT NULLIF(CONCAT(CASE CAST((A) AS NUMERIC) WHEN (1) THEN (CASE "
                        "CAST((B) AS TEXT) WHEN ('x') THEN (C) END) END, D), '') FROM T"},
        TranslationCase{"decodeAsAColumnNameStays", "select t.decode, decode from t",
                        "SELECT T.DECODE, DECODE FROM T"},
        TranslationCase{
            "unionNestedFromTheFirstBranchWithoutBareNulls",
            "select * from (select a, null b from t union all select c, '' d from u "
            "union all select e, f from v union all select g, null from w) x order by 1",
            "SELECT * FROM (SELECT A, NULL B FROM T UNION ALL (SELECT C, NULL D FROM U "
            "UNION ALL (SELECT E, F FROM V UNION ALL SELECT G, NULL FROM W))) X ORDER BY 1"},
        TranslationCase{
            "unionOrderedAsAWholeKeepsItsOrderOutside",
            "select null a from t union all select null from u union all select b from v "
            "order by 1",
            "SELECT NULL A FROM T UNION ALL (SELECT NULL FROM U UNION ALL (SELECT B FROM "
            "V)) ORDER BY 1"},
        TranslationCase{
            "unionWithTypedFirstBranchStays",
            "select a from t union all select null from u union all select null from v",
            "SELECT A FROM T UNION ALL SELECT NULL FROM U UNION ALL SELECT NULL FROM V"},
        TranslationCase{
            "subqueryInFromGetsAName", "select * from (\nselect a from t\n)\n/* w */\nwhere a = 1",
            "SELECT * FROM (\nSELECT A FROM T\n) CORVANTA_SUBCONSULTA_1\n/* w */\nWHERE "
            "A = 1"},
        TranslationCase{"namedSubqueriesStay",
                        "select * from (select a from t) x join (select b from u) as y on 1 = 1",
                        "SELECT * FROM (SELECT A FROM T) X JOIN (SELECT B FROM U) AS Y ON 1 = 1"},
        TranslationCase{"likeTakesNoEscapeCharacter",
                        "where a like '%\\x%' and b not like :p || '%' and c like 'y' escape '!'",
                        "WHERE A LIKE '%\\x%' ESCAPE '' AND B NOT LIKE NULLIF(CONCAT($1, '%'), '') "
                        "ESCAPE '' AND C LIKE 'y' ESCAPE '!'"},
        TranslationCase{"unionMixedWithOtherOperatorsStays",
                        "select null from t union select null from u union all select b from v",
                        "SELECT NULL FROM T UNION SELECT NULL FROM U UNION ALL SELECT B FROM V"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PostgresTranslationOfBlocks, CallsFlattenInsideTheirSchemaAndRunAsOneUnit) {
    const auto statements = db::postgresql::translateOracle(
        "BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:empresa); ZENTA.SET_NLS_PARAMETERS; "
        "DELETE ZENTA_FIS.INCONSISTENCIA_CONTABILIZACAO; END;");
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[0].sql, "SELECT ZENTA.PKG_ZENTA__SET_EMPRESA($1)");
    EXPECT_EQ(statements[1].sql, "SELECT ZENTA.SET_NLS_PARAMETERS()");
    EXPECT_EQ(statements[2].sql.trimmed(),
              "DELETE FROM pg_temp.ZENTA_FIS__INCONSISTENCIA_CONTABILIZACAO");
    for (const auto& statement : statements) {
        EXPECT_TRUE(statement.inBlock);
    }
    EXPECT_TRUE(db::postgresql::translateOracle("SET ROLE financeiro IDENTIFIED BY \"x\"").empty());
}

TEST(TranslationOfBlocks, RunsEachCallAndStatementInOrder) {
    const auto statements =
        translateOracle("BEGIN  ZENTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                        "ZENTA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements[0].sql,
              "SELECT ZENTA_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA()");
    EXPECT_EQ(statements[1].sql.trimmed(), "DELETE FROM ZENTA_FIS__INCONSISTENCIA_CONTABILIZACAO");
}

TEST(TranslationOfBlocks, ProcedureWithArgumentsAndTwoPartNames) {
    auto statements = translateOracle("BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:empresa); END;");
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].sql, "SELECT ZENTA__PKG_ZENTA__SET_EMPRESA(?1)");
    EXPECT_EQ(statements[0].parameters, QStringList{"empresa"});

    statements = translateOracle("BEGIN ZENTA.SET_NLS_PARAMETERS; END;");
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].sql, "SELECT ZENTA__SET_NLS_PARAMETERS()");
}

struct RefusedCase {
    const char* name;
    const char* oracle;
    const char* error; // the message's start
};

class RefusedText : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedText, FailsBeforeAnythingRuns) {
    try {
        const auto statements = translateOracle(QString::fromUtf8(GetParam().oracle));
        FAIL() << "expected a failure, got " << statements.size() << " statement(s)";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(GetParam().error)))
            << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    TextAfterAStatement, RefusedText,
    testing::Values(
        RefusedCase{"secondStatement", "DELETE ZENTA_FIN.BANCO WHERE 1=0; DELETE ZENTA_FIN.BANCO",
                    "ORA-00911"},
        RefusedCase{"secondQuery", "select 1 from dual; select 2 from dual", "ORA-00911"},
        RefusedCase{"doubledSemicolon", "select 1 from dual;;", "ORA-00911"},
        RefusedCase{"statementAfterSetRole", "SET ROLE x; DELETE zenta_fin.banco", "ORA-00911"},
        RefusedCase{"statementAfterBlock", "BEGIN NULL; END; DELETE zenta_fin.banco", "ORA-06550"},
        RefusedCase{"blockWithoutEnd", "BEGIN DELETE zenta_fin.banco;", "ORA-06550"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TranslationOfBlocks, EndMayBeFollowedBySemicolonAndComments) {
    const auto statements =
        translateOracle("BEGIN UPDATE t SET a = CASE WHEN b = 1 THEN 2 END; END; -- done\n");
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].sql.trimmed(), "UPDATE T SET A = CASE WHEN B = 1 THEN 2 END");
}

// Long texts translate whole; their cost is measured by the translation benchmark.
TEST(TranslationOfLongTexts, EveryChainAndNameIsRewritten) {
    constexpr int count = 2000;
    QString chains;
    QString nested = QStringLiteral("x");
    QString name = QStringLiteral("zenta_fin");
    for (int k = 0; k < count; ++k) {
        chains += QStringLiteral(", a || b");
        nested = QStringLiteral("(x || %1)").arg(nested);
        name += QStringLiteral(".p");
    }
    const auto many = translateOracle(QStringLiteral("select 1") + chains + " from t");
    ASSERT_EQ(many.size(), 1u);
    EXPECT_EQ(many[0].sql.count(QStringLiteral("ORA_CONCAT(A, B)")), count);

    const auto deep = translateOracle(QStringLiteral("select ") + nested + " from t");
    ASSERT_EQ(deep.size(), 1u);
    EXPECT_EQ(deep[0].sql.count(QStringLiteral("ORA_CONCAT(X, ")), count);

    const auto flat = translateOracle(QStringLiteral("select ") + name + " from t");
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].sql.count(QStringLiteral("__P")), count);
}

TEST(TranslationOfBlocks, SetRoleHasNothingToDo) {
    EXPECT_TRUE(translateOracle("SET ROLE financeiro IDENTIFIED BY \"x\"").empty());
}

// Statements run on either engine give the rows Oracle would give.
class DialectOnEngine : public OnEngine {
protected:
    void SetUp() override {
        OnEngine::SetUp();
        if (!database) {
            return;
        }
        database->exec(
            pick("CREATE TABLE ZENTA_FIN__CLIENTE (CODIGO_CLIENTE INTEGER, RAZAO_SOCIAL TEXT, "
                 "DATA_CADASTRO DATE);"
                 "INSERT INTO ZENTA_FIN__CLIENTE VALUES (1, 'JOÃO DA SILVA', 46000),"
                 "(2, 'maria', 46001.75), (3, NULL, NULL);",
                 "CREATE SCHEMA ZENTA_FIN;"
                 "CREATE TABLE ZENTA_FIN.CLIENTE (CODIGO_CLIENTE INTEGER, RAZAO_SOCIAL TEXT, "
                 "DATA_CADASTRO oracle.date);"
                 "INSERT INTO ZENTA_FIN.CLIENTE VALUES (1, 'JOÃO DA SILVA', '2025-12-09'),"
                 "(2, 'maria', '2025-12-10 18:00'), (3, NULL, NULL);"));
    }

    QString scalar(const QString& sql) {
        db::Query q("data_base");
        q.setSqlText(sql);
        q.open();
        return q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).asString();
    }
};

TEST_P(DialectOnEngine, SchemaTablesAndWindowFunctions) {
    db::Query q("Data_Base");
    q.setSqlText("select codigo_cliente, row_number() over (order by codigo_cliente desc) n "
                 "from zenta_fin.cliente order by 1");
    q.open();
    ASSERT_EQ(q.fieldName(0), "CODIGO_CLIENTE"); // unquoted names come back upper case
    EXPECT_EQ(q.field("n").asInteger(), 3);
    q.next();
    EXPECT_EQ(q.field("N").asInteger(), 2);
}

TEST_P(DialectOnEngine, LikeIsCaseSensitiveAndUpperKnowsAccents) {
    EXPECT_EQ(scalar("select count(*) from zenta_fin.cliente where razao_social like 'jo%'"), "0");
    EXPECT_EQ(scalar("select count(*) from zenta_fin.cliente where razao_social like 'JO%'"), "1");
    EXPECT_EQ(scalar("select count(*) from zenta_fin.cliente where upper(razao_social) like "
                     "upper('joão%')"),
              "1");
    EXPECT_EQ(scalar("select lower(razao_social) from zenta_fin.cliente where codigo_cliente = 1"),
              "joão da silva");
}

TEST_P(DialectOnEngine, DateColumnsReadAsDateTimes) {
    db::Query q("Data_Base");
    q.setSqlText("select data_cadastro from zenta_fin.cliente where codigo_cliente = 2");
    q.open();
    EXPECT_EQ(q.field(0).asDateTime(), QDateTime(QDate(2025, 12, 10), QTime(18, 0)));
}

TEST_P(DialectOnEngine, EmptyTextParameterIsNull) {
    db::Query q("Data_Base");
    q.setSqlText("select count(*) from zenta_fin.cliente where nvl(razao_social, 'X') = "
                 "nvl(:nome, nvl(razao_social, 'X'))");
    q.param("nome").setText("");
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 3);
}

TEST_P(DialectOnEngine, ServerFunctionsAndDual) {
    EXPECT_EQ(scalar("select user \"USER\" from dual"), "ANA");
    EXPECT_EQ(scalar("select to_char(sysdate, 'dd/mm/yyyy hh24:mi') from dual"),
              "15/12/2026 12:00");
}

TEST_P(DialectOnEngine, AnonymousBlockRunsStatementByStatement) {
    db::Query q("Data_Base");
    q.setSqlText(
        "BEGIN\n DELETE zenta_fin.cliente WHERE codigo_cliente = :a;\n"
        " UPDATE zenta_fin.cliente SET razao_social = 'X' WHERE codigo_cliente = :b;\nEND;");
    q.param("a").setInteger(1);
    q.param("b").setInteger(2);
    q.exec();
    EXPECT_EQ(scalar("select count(*) from zenta_fin.cliente"), "2");
    EXPECT_EQ(scalar("select razao_social from zenta_fin.cliente where codigo_cliente = 2"), "X");
}

TEST_P(DialectOnEngine, AFailingBlockLeavesNoneOfItsChanges) {
    db::Query q("Data_Base");
    q.setSqlText("BEGIN DELETE zenta_fin.cliente WHERE codigo_cliente = 1; "
                 "INSERT INTO zenta_fin.cliente VALUES (9, to_number('x'), null); END;");
    EXPECT_THROW(q.exec(), db::DatabaseError);
    EXPECT_EQ(scalar("select count(*) from zenta_fin.cliente"), "3");
}

TEST_P(DialectOnEngine, TextAfterAStatementRunsNothing) {
    db::Query q("Data_Base");
    q.setSqlText("DELETE zenta_fin.cliente WHERE 1 = 0; DELETE zenta_fin.cliente");
    EXPECT_THROW(q.exec(), db::DatabaseError);
    EXPECT_EQ(scalar("select count(*) from zenta_fin.cliente"), "3");
}

// One operand that the rewrite does not take apart leaves every other chain NULL-safe.
TEST_P(DialectOnEngine, ConcatenationStaysNullSafeAfterAnUnusualOperand) {
    db::Query q("Data_Base");
    // PostgreSQL takes NOT for booleans only.
    q.setSqlText(pick(
        "SELECT 'a' || -1, 'b' || NULL, NVL('c' || NULL, 'was null'), -1 || 'd', "
        "'e' || NOT 1, 'f' || razao_social FROM zenta_fin.cliente WHERE codigo_cliente = 3",
        "SELECT 'a' || -1, 'b' || NULL, NVL('c' || NULL, 'was null'), -1 || 'd', "
        "'e' || NOT true, 'f' || razao_social FROM zenta_fin.cliente WHERE codigo_cliente = 3"));
    q.open();
    EXPECT_EQ(q.field(0).asString(), "a-1");
    EXPECT_EQ(q.field(1).asString(), "b");
    EXPECT_EQ(q.field(2).asString(), "c");
    EXPECT_EQ(q.field(3).asString(), "-1d");
    EXPECT_EQ(q.field(5).asString(), "f");
}

// Longer chains than an engine takes arguments in one call (SQLite 127, PostgreSQL 100), up to a
// chain that needs three levels of grouping.
TEST_P(DialectOnEngine, LongConcatenationChainsGiveEveryOperand) {
    for (const int count : {100, 128, 129, 5000}) {
        QStringList operands;
        QString expected;
        for (int k = 0; k < count; ++k) {
            // NULL operands (razao_social of client 3) between the digits, as Oracle skips them.
            operands << (k % 2 == 0 ? QStringLiteral("'%1'").arg(k % 10)
                                    : QStringLiteral("razao_social"));
            expected += k % 2 == 0 ? QString::number(k % 10) : QString();
        }
        EXPECT_EQ(scalar("select " + operands.join(" || ") +
                         " from zenta_fin.cliente where codigo_cliente = 3"),
                  expected)
            << count << " operands";
    }
}

TEST_P(DialectOnEngine, BrokenTextIsReportedByTheEngine) {
    if (database->engine() != Engine::SQLite) {
        GTEST_SKIP() << "SQLite's own leniency";
    }
    db::Query q("Data_Base");
    q.setSqlText("select 'unclosed from dual");
    EXPECT_THROW(q.open(), db::DatabaseError);
    // SQLite, unlike Oracle, accepts a comment left open at the end; the text still runs as is.
    q.setSqlText("select 1 from dual /* unclosed");
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1);
}

// What PostgreSQL would do otherwise: keep '' as a text, give NULL for a || NULL, run each
// statement of a block on its own.
TEST_P(DialectOnEngine, OracleSemanticsWhereTheEnginesDiffer) {
    EXPECT_EQ(scalar("select count(*) from zenta_fin.cliente where '' is null"), "3");
    // NULL only when every part is NULL or empty.
    EXPECT_EQ(scalar("select nvl(razao_social || razao_social, 'vazio') from zenta_fin.cliente "
                     "where codigo_cliente = 3"),
              "vazio");
    EXPECT_EQ(scalar("select count(*) from (select codigo_cliente from zenta_fin.cliente minus "
                     "select 1 from dual) x"),
              "2");
    EXPECT_EQ(scalar("select to_char(data_cadastro, 'dd/mm/yyyy hh24:mi') from zenta_fin.cliente "
                     "where codigo_cliente = 2"),
              "10/12/2025 18:00");
}

TEST_P(DialectOnEngine, SessionObjectsAreTheSessionsTemporaryTables) {
    database->exec("CREATE TEMP TABLE ZENTA__CLAUSULA_IN (CHAVE INTEGER, VALOR TEXT)");
    db::Query q("Data_Base");
    q.setSqlText("insert into zenta.clausula_in (chave, valor) values (:chave, :valor)");
    q.param("chave").setInteger(7);
    q.param("valor").setText("x");
    q.exec();
    EXPECT_EQ(scalar("select valor from zenta.clausula_in where chave = 7"), "x");
    q.setSqlText("delete zenta.clausula_in where chave = :chave");
    q.exec();
    EXPECT_EQ(scalar("select count(*) from zenta.clausula_in"), "0");
}

TEST_P(DialectOnEngine, AFailingBlockInsideTheHostsTransactionUndoesOnlyItself) {
    database->exec("BEGIN; DELETE FROM " +
                   QString(pick("ZENTA_FIN__CLIENTE", "ZENTA_FIN.CLIENTE")) +
                   " WHERE CODIGO_CLIENTE = 3");
    db::Query q("Data_Base");
    q.setSqlText("BEGIN DELETE zenta_fin.cliente WHERE codigo_cliente = 1; "
                 "INSERT INTO zenta_fin.cliente VALUES (9, to_number('x'), null); END;");
    EXPECT_THROW(q.exec(), db::DatabaseError);
    EXPECT_EQ(scalar("select count(*) from zenta_fin.cliente"), "2");
    database->exec("ROLLBACK");
    EXPECT_EQ(scalar("select count(*) from zenta_fin.cliente"), "3");
}

INSTANTIATE_ON_ENGINES(DialectOnEngine);

} // namespace
