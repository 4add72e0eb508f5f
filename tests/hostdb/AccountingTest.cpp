// The online accounting: a failure carrying CTB_ONLINE, and the inconsistencies it recorded for
// the session, which outlive the failing statement and its transaction.
#include "HostDbFixture.h"

namespace {

class AccountingTest : public HostDbTest {
protected:
    void SetUp() override {
        HostDbTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        host_.addUser(QStringLiteral("ana"), QStringLiteral("senha-ana"));
        // On 10/04/2024 company 1 issued a title of a species without ledger account and received
        // a title with a write-off type without one; company 2 has a bad title that day too.
        exec(QStringLiteral(R"(
INSERT INTO ZENTA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'UM'), (2, 'DOIS');
INSERT INTO ZENTA_FIN__INDICE (CODIGO_INDICE, DESCRICAO) VALUES (1, 'REAL');
INSERT INTO ZENTA_FIN__ESPECIE_TITULO VALUES (1, 'DP', 'DUPLICATA', '1.1'), (2, 'PV', 'PREVISAO', NULL);
INSERT INTO ZENTA_FIN__TIPO_BAIXA VALUES (1, 'RECEBIMENTO', 'R', '1.1'), (7, 'ACERTO', 'R', NULL);
INSERT INTO ZENTA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA,
    DATA_EMISSAO, DATA_VENCIMENTO, VALOR, SEQUENCIAL_ESPECIE_TITULO, ORIGEM) VALUES
    (1, '100/1', 1, %1, %3, 100, 2, 'P'),
    (2, '200/1', 1, %2, %1, 200, 1, 'F'),
    (3, '300/1', 1, %1, %3, 300, 1, 'F'),
    (4, '400/1', 2, %1, %3, 400, 2, 'P');
INSERT INTO ZENTA_FIN__RECEBIMENTO_TITULO (SEQUENCIAL_TITULO_RECEBER, DATA, CODIGO_TIPO_BAIXA,
    VALOR_BRUTO) VALUES (2, %1, 7, 200), (3, %1, 1, 50);
)")
                 .arg(date(2024, 4, 10))
                 .arg(date(2024, 3, 1))
                 .arg(date(2024, 5, 10)));
        db_ = session(QStringLiteral("ana"), QStringLiteral("senha-ana"));
    }

    // The session's list, a line per inconsistency: company, key, kind, document; all of the
    // accounting day 10/04/2024.
    QString inconsistencies() {
        EXPECT_EQ(value(db_,
                        "SELECT COUNT(*) FROM ZENTA_FIS__INCONSISTENCIA_CONTABILIZACAO "
                        "WHERE DATA <> ?1",
                        {at(2024, 4, 10)})
                      .toInt(),
                  0);
        return column(db_, "SELECT CODIGO_EMPRESA || ';' || CHAVE || ';' || ESPECIE || ';' || "
                           "DOCUMENTO FROM ZENTA_FIS__INCONSISTENCIA_CONTABILIZACAO "
                           "ORDER BY DATA, ESPECIE")
            .join(QStringLiteral(" | "));
    }

    Db db_;
};

TEST_P(AccountingTest, FailureRecordsWhatItFoundAndTheListIsWrittenOnRequest) {
    const Outcome failed =
        run(db_, "SELECT ZENTA_FIS__PKG_CONTABILIZACAO__CONTABILIZA(1, '10/04/2024')");
    EXPECT_TRUE(failed.error.contains(QStringLiteral("CTB_ONLINE"))) << failed.error.toStdString();
    EXPECT_TRUE(failed.error.startsWith(QStringLiteral("ORA-")));
    EXPECT_EQ(inconsistencies(), QString());

    value(db_, "SELECT ZENTA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()");
    EXPECT_EQ(inconsistencies(),
              QStringLiteral("1;1;PV - PREVISAO;100/1 | 1;2;RECEBIMENTO - ACERTO;200/1"));
    EXPECT_TRUE(value(db_, "SELECT DESCRICAO_ERRO FROM ZENTA_FIS__INCONSISTENCIA_CONTABILIZACAO "
                           "WHERE CHAVE = 1")
                    .toString()
                    .contains(QStringLiteral("sem conta contábil")));

    // Reset and emptied as the error window does; a new write adds nothing.
    value(db_, "SELECT ZENTA_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA()");
    HostDb::exec(db_, QStringLiteral("DELETE FROM ZENTA_FIS__INCONSISTENCIA_CONTABILIZACAO"));
    value(db_, "SELECT ZENTA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()");
    EXPECT_EQ(inconsistencies(), QString());
}

TEST_P(AccountingTest, RecordsSurviveTheRollbackOfTheFailingTransaction) {
    HostDb::exec(db_, QStringLiteral("BEGIN; INSERT INTO ZENTA__CLAUSULA_IN (CHAVE) VALUES (9)"));
    EXPECT_FALSE(
        run(db_, "SELECT ZENTA_FIS__PKG_CONTABILIZACAO__CONTABILIZA(2, ?1)", {at(2024, 4, 10)})
            .error.isEmpty());
    HostDb::exec(db_, QStringLiteral("ROLLBACK"));
    EXPECT_EQ(value(db_, "SELECT COUNT(*) FROM ZENTA__CLAUSULA_IN").toInt(), 0);

    value(db_, "SELECT ZENTA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()");
    EXPECT_EQ(inconsistencies(), QStringLiteral("2;4;PV - PREVISAO;400/1"));
}

TEST_P(AccountingTest, CleanDayPostsAndRecordsNothing) {
    EXPECT_EQ(
        run(db_, "SELECT ZENTA_FIS__PKG_CONTABILIZACAO__CONTABILIZA(1, ?1)", {at(2024, 4, 11)})
            .error,
        QString());
    value(db_, "SELECT ZENTA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()");
    EXPECT_EQ(inconsistencies(), QString());
}

TEST_P(AccountingTest, RecordsBelongToTheSessionThatFailed) {
    const Db other = session(QStringLiteral("ana"), QStringLiteral("senha-ana"));
    EXPECT_FALSE(run(db_, "SELECT ZENTA_FIS__PKG_CONTABILIZACAO__CONTABILIZA(0, '10/04/2024')")
                     .error.isEmpty());
    value(other, "SELECT ZENTA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()");
    EXPECT_EQ(value(other, "SELECT COUNT(*) FROM ZENTA_FIS__INCONSISTENCIA_CONTABILIZACAO").toInt(),
              0);
    value(db_, "SELECT ZENTA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()");
    // Company 0 checks every company: three titles of both companies.
    EXPECT_EQ(value(db_, "SELECT COUNT(*) FROM ZENTA_FIS__INCONSISTENCIA_CONTABILIZACAO").toInt(),
              3);
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountingTest, kEngines, engineTestName);

} // namespace
