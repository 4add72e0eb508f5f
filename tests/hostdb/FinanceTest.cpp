// The finance packages at chosen dates, on hand-made titles whose values are worked out below.
// Company 1 charges a 2% fine and 0.1% interest a day on overdue open values.
#include "HostDbFixture.h"

namespace {

template <typename Param = Engine> class FinanceTestOn : public HostDbTestOn<Param> {
protected:
    void SetUp() override {
        HostDbTestOn<Param>::SetUp();
        if (this->IsSkipped()) {
            return;
        }
        this->host_.addUser(QStringLiteral("ana"), QStringLiteral("senha-ana"));
        const auto date = [this](int y, int m, int d) { return this->date(y, m, d); };
        this->exec(QStringLiteral(R"(
INSERT INTO ZENTA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA UM');
INSERT INTO ZENTA_FIN__INDICE (CODIGO_INDICE, DESCRICAO) VALUES (1, 'REAL');
INSERT INTO ZENTA_FIN__PARAMETROS (CODIGO_EMPRESA, PERCENTUAL_MULTA, PERCENTUAL_MORA_DIA)
    VALUES (1, 2, 0.1);
INSERT INTO ZENTA_FIN__ESPECIE_TITULO VALUES (1, 'DP', 'DUPLICATA', '1.1');
INSERT INTO ZENTA_FIN__INSTRUCAO_COBRANCA VALUES
    (1, 'ABATIMENTO', 'A', 'A', 1), (2, 'CANCELA ABATIMENTO', 'A', 'S', 1),
    (4, 'BAIXA POR DEPOSITO', 'A', 'A', 1), (10, 'PROTESTO', NULL, NULL, 0),
    (12, 'ABATIMENTO SEM EFEITO', 'A', 'A', 0);
INSERT INTO ZENTA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA,
    DATA_EMISSAO, DATA_VENCIMENTO, VALOR, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, DATA_BAIXA,
    DATA_BAIXA_PERDA, PERCENTUAL_MULTA, PERCENTUAL_MORA_DIA, PERCENTUAL_DESCONTO,
    DATA_LIMITE_DESCONTO) VALUES
    (1, 'PENDENTE', 1, %1, %2, 1000, 1, 'F', NULL, NULL, NULL, NULL, NULL, NULL),
    (2, 'PARCIAL', 1, %1, %2, 1000, 1, 'F', NULL, NULL, NULL, NULL, NULL, NULL),
    (3, 'INSTRUCAO', 1, %1, %2, 800, 1, 'F', %3, NULL, NULL, NULL, NULL, NULL),
    (4, 'PERDA', 1, %1, %4, 600, 1, 'F', NULL, %5, NULL, NULL, NULL, NULL),
    (5, 'DESCONTO', 1, %1, %6, 2000, 1, 'F', NULL, NULL, NULL, NULL, 5, %7),
    (6, 'ABATIMENTO', 1, %1, %6, 1000, 1, 'F', NULL, NULL, NULL, NULL, NULL, NULL),
    (7, 'EXCESSO', 1, %1, %2, 100, 1, 'F', NULL, NULL, NULL, NULL, NULL, NULL),
    (8, 'MULTA PROPRIA', 1, %1, %8, 100, 1, 'F', NULL, NULL, 10, 0, NULL, NULL),
    (9, 'QUITADO', 1, %1, %2, 500, 1, 'F', %9, NULL, NULL, NULL, NULL, NULL);
INSERT INTO ZENTA_FIN__RECEBIMENTO_TITULO (SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO) VALUES
    (2, %10, 400), (7, %10, 150), (9, %9, 500);
INSERT INTO ZENTA_FIN__RECEBIMENTO_TITULO_CHEQUE (SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO)
    VALUES (2, %11, 100);
INSERT INTO ZENTA_FIN__RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO)
    VALUES (2, %12, 200);
INSERT INTO ZENTA_FIN__INSTRUCAO_TITULO (SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO, DATA,
    COMPLEMENTO) VALUES
    (3, 4, %3, '800'), (6, 1, %13, '150'), (6, 10, %14, '999'), (6, 12, %14, '999'),
    (6, 2, %15, '50,00');
INSERT INTO ZENTA_FIN__CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, NUMERO_CHEQUE, CODIGO_EMPRESA, DATA,
    VENCIMENTO, VALOR, SEQUENCIAL_ESPECIE_TITULO, DATA_BAIXA) VALUES
    (1, 111, 1, %1, %16, 750, 1, %16), (2, 222, 1, %1, %16, 320.5, 1, NULL);
)")
                       .arg(date(2024, 3, 1))    // %1 issue
                       .arg(date(2024, 3, 31))   // %2 due
                       .arg(date(2024, 4, 5))    // %3 written off by instruction
                       .arg(date(2024, 1, 31))   // %4 due of the loss
                       .arg(date(2024, 3, 1))    // %5 loss
                       .arg(date(2024, 4, 30))   // %6 due
                       .arg(date(2024, 4, 20))   // %7 discount limit
                       .arg(date(2024, 4, 1))    // %8 due
                       .arg(date(2024, 3, 10))   // %9 fully received
                       .arg(date(2024, 3, 15))   // %10 title receipt
                       .arg(date(2024, 3, 20))   // %11 cheque receipt
                       .arg(date(2024, 4, 5))    // %12 invoice receipt
                       .arg(date(2024, 4, 10))   // %13 abatement
                       .arg(date(2024, 4, 11))   // %14 instructions without effect on the value
                       .arg(date(2024, 4, 12))   // %15 abatement withdrawn in part
                       .arg(date(2024, 4, 15))); // %16 cheque due and settled
        db_ = this->session(QStringLiteral("ana"), QStringLiteral("senha-ana"));
    }

    QVariant title(const char* member, qint64 key, const QDate& date) {
        return value(db_,
                     QStringLiteral("SELECT ZENTA_FIN__PKG_TITULO_RECEBER__%1(?1, ?2)")
                         .arg(QLatin1String(member)),
                     {key, date});
    }

    Db db_;
};

using FinanceTest = FinanceTestOn<Engine>;

struct TitleCase {
    const char* name;
    qint64 key;
    QDate date;
    double open;
    double received;
    double fine;
    double interest;
    double discount;
    double updated;
};

void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << c.name;
}

using TitleValuesTest = FinanceTestOn<std::tuple<Engine, TitleCase>>;

TEST_P(TitleValuesTest, AtDate) {
    const TitleCase& c = std::get<1>(GetParam());
    EXPECT_DOUBLE_EQ(title("VALOR_ABERTO", c.key, c.date).toDouble(), c.open);
    EXPECT_DOUBLE_EQ(title("VALOR_RECEBIDO", c.key, c.date).toDouble(), c.received);
    EXPECT_DOUBLE_EQ(title("VALOR_MULTA", c.key, c.date).toDouble(), c.fine);
    EXPECT_DOUBLE_EQ(title("VALOR_MORA", c.key, c.date).toDouble(), c.interest);
    EXPECT_DOUBLE_EQ(title("VALOR_DESCONTO", c.key, c.date).toDouble(), c.discount);
    EXPECT_DOUBLE_EQ(title("VALOR_ATUALIZADO", c.key, c.date).toDouble(), c.updated);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TitleValuesTest,
    ::testing::Combine(
        kEngines,
        ::testing::Values(
            TitleCase{"BeforeDue", 1, QDate(2024, 3, 15), 1000, 0, 0, 0, 0, 1000},
            TitleCase{"OnDueDayNotLate", 1, QDate(2024, 3, 31), 1000, 0, 0, 0, 0, 1000},
            // 10 days late: fine 2% of 1000, interest 0.1% x 10 days x 1000.
            TitleCase{"TenDaysLate", 1, QDate(2024, 4, 10), 1000, 0, 20, 10, 0, 1030},
            TitleCase{"BeforeAnyReceipt", 2, QDate(2024, 3, 14), 1000, 0, 0, 0, 0, 1000},
            // Title receipt 400 (15/03) and cheque receipt 100 (20/03) count on their day.
            TitleCase{"PartlyReceived", 2, QDate(2024, 3, 20), 500, 500, 0, 0, 0, 500},
            // Plus the invoice receipt 200 (05/04); 300 open 10 days late: 6 fine, 3 interest.
            TitleCase{"PartlyReceivedLate", 2, QDate(2024, 4, 10), 300, 700, 6, 3, 0, 309},
            // Written off on 05/04: open the day before, 4 days late (16 fine, 3.20 interest).
            TitleCase{"DayBeforeWriteOff", 3, QDate(2024, 4, 4), 800, 0, 16, 3.2, 0, 819.2},
            TitleCase{"WrittenOffByInstruction", 3, QDate(2024, 4, 5), 0, 0, 0, 0, 0, 0},
            // A loss write-off leaves the debt open: 39 days late on 10/03 (2024 is a leap year).
            TitleCase{"WrittenOffAsLoss", 4, QDate(2024, 3, 10), 600, 0, 12, 23.4, 0, 635.4},
            TitleCase{"OnDiscountLimit", 5, QDate(2024, 4, 20), 2000, 0, 0, 0, 100, 1900},
            TitleCase{"AfterDiscountLimit", 5, QDate(2024, 4, 21), 2000, 0, 0, 0, 0, 2000},
            TitleCase{"BeforeAbatement", 6, QDate(2024, 4, 9), 1000, 0, 0, 0, 0, 1000},
            // Abatement 150; the protest and the instruction that updates nothing change nothing.
            TitleCase{"Abated", 6, QDate(2024, 4, 11), 850, 0, 0, 0, 0, 850},
            // 50,00 of the abatement withdrawn (amount with a decimal comma).
            TitleCase{"AbatementWithdrawnInPart", 6, QDate(2024, 4, 12), 900, 0, 0, 0, 0, 900},
            TitleCase{"ReceivedMoreThanValue", 7, QDate(2024, 4, 10), 0, 150, 0, 0, 0, 0},
            // The title's own 10% fine and no interest replace the company's.
            TitleCase{"OwnFineRates", 8, QDate(2024, 4, 11), 100, 0, 10, 0, 0, 110},
            TitleCase{"FullyReceived", 9, QDate(2024, 4, 10), 0, 500, 0, 0, 0, 0})),
    [](const ::testing::TestParamInfo<std::tuple<Engine, TitleCase>>& info) {
        return engineName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

TEST_P(FinanceTest, UnknownTitleOrNullArgumentGivesNull) {
    EXPECT_TRUE(title("VALOR_ABERTO", 999, QDate(2024, 4, 1)).isNull());
    EXPECT_TRUE(
        value(db_, "SELECT ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_ABERTO(NULL, ?1)", {at(2024, 4, 1)})
            .isNull());
    EXPECT_TRUE(
        value(db_, "SELECT ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_ATUALIZADO(1, NULL)").isNull());
}

TEST_P(FinanceTest, DateGivenAsTextIsReadTheSessionsWay) {
    EXPECT_DOUBLE_EQ(
        value(db_, "SELECT ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_ATUALIZADO(1, '10/04/2024')")
            .toDouble(),
        1030);
    const Outcome bad =
        run(db_, "SELECT ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_ABERTO(1, '10/13/2024')");
    EXPECT_FALSE(bad.error.isEmpty());
    // The embedded server reads only its NLS format; the real one takes a date text the way its
    // date style says (ISO as well as dd/mm/yyyy), with its own error texts.
    if (host_.engine() == Engine::Sqlite) {
        EXPECT_TRUE(run(db_, "SELECT ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_ABERTO(1, '2024-04-10')")
                        .error.startsWith(QStringLiteral("ORA-01858")));
    }
}

// A moment later in the day is still that day: lateness and the discount limit count whole days.
TEST_P(FinanceTest, TimeOfDayCountsAsItsDay) {
    const auto at = [&](const char* member, qint64 key, const QDate& day) {
        return value(db_,
                     QStringLiteral("SELECT ZENTA_FIN__PKG_TITULO_RECEBER__%1(?1, ?2)")
                         .arg(QLatin1String(member)),
                     {key, QDateTime(day, QTime(18, 0))})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(at("VALOR_MULTA", 1, QDate(2024, 3, 31)), 0);
    EXPECT_DOUBLE_EQ(at("VALOR_ATUALIZADO", 1, QDate(2024, 3, 31)), 1000);
    EXPECT_DOUBLE_EQ(at("VALOR_MORA", 1, QDate(2024, 4, 10)), 10);
    EXPECT_DOUBLE_EQ(at("VALOR_ATUALIZADO", 1, QDate(2024, 4, 10)), 1030);
    EXPECT_DOUBLE_EQ(at("VALOR_DESCONTO", 5, QDate(2024, 4, 20)), 100);
    EXPECT_DOUBLE_EQ(at("VALOR_ATUALIZADO", 5, QDate(2024, 4, 20)), 1900);
}

TEST_P(FinanceTest, ChequeIsOpenUntilItsWriteOff) {
    const auto cheque = [&](const char* member, qint64 key, const QVariant& date) {
        return value(db_,
                     QStringLiteral("SELECT ZENTA_FIN__PKG_CHEQUE_PRE__%1(?1, ?2)")
                         .arg(QLatin1String(member)),
                     {key, date})
            .toDouble();
    };
    // Overdue on 14/04 as well: cheques carry no surcharges.
    for (const QVariant& date : {at(2024, 4, 14), at(2024, 4, 20)}) {
        EXPECT_DOUBLE_EQ(cheque("VALOR_ABERTO", 2, date), 320.5);
        EXPECT_DOUBLE_EQ(cheque("VALOR_RECEBIDO", 2, date), 0);
        EXPECT_DOUBLE_EQ(cheque("VALOR_ATUALIZADO", 2, date), 320.5);
    }
    EXPECT_DOUBLE_EQ(cheque("VALOR_ABERTO", 1, at(2024, 4, 14)), 750);
    EXPECT_DOUBLE_EQ(cheque("VALOR_RECEBIDO", 1, at(2024, 4, 14)), 0);
    EXPECT_DOUBLE_EQ(cheque("VALOR_ABERTO", 1, at(2024, 4, 15)), 0);
    EXPECT_DOUBLE_EQ(cheque("VALOR_RECEBIDO", 1, at(2024, 4, 15)), 750);
    EXPECT_DOUBLE_EQ(cheque("VALOR_ATUALIZADO", 1, at(2024, 4, 15)), 0);
    EXPECT_TRUE(
        value(db_, "SELECT ZENTA_FIN__PKG_CHEQUE_PRE__VALOR_ABERTO(99, ?1)", {at(2023, 3, 15)})
            .isNull());
}

TEST_P(FinanceTest, CreditLimitAndBordereauText) {
    exec(QStringLiteral(R"(
INSERT INTO ZENTA_VEN__ENTIDADE (ID_ENTIDADE, NOME) VALUES (1, 'CLIENTE');
INSERT INTO ZENTA_FIN__CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, LIMITE_CREDITO)
    VALUES (1, 1, 'COM LIMITE', 5000), (2, 1, 'SEM LIMITE', NULL);
INSERT INTO ZENTA_FIN__BANCO VALUES (341, 'ITAU');
INSERT INTO ZENTA_FIN__FACTORING (CODIGO_FACTORING, NOME) VALUES (1, 'ALFA FOMENTO');
INSERT INTO ZENTA_FIN__BORDERO VALUES (1, 1, %1, 341, NULL, '109', 1.5), (2, 1, %1, NULL, 1, NULL, 3.2);
)")
             .arg(date(2024, 3, 2)));
    EXPECT_EQ(value(db_, "SELECT ZENTA_FIN__PKG_CLIENTE__LIMITE_CREDITO(1)").toDouble(), 5000);
    EXPECT_EQ(value(db_, "SELECT ZENTA_FIN__PKG_CLIENTE__LIMITE_CREDITO(2)").toDouble(), 0);
    EXPECT_TRUE(value(db_, "SELECT ZENTA_FIN__PKG_CLIENTE__LIMITE_CREDITO(3)").isNull());

    EXPECT_EQ(value(db_, "SELECT ZENTA_FIN__NEGOCIADO_BORDERO(1)").toString(),
              QStringLiteral("BORDERÔ 1 - BANCO 341 ITAU - CARTEIRA 109 - 02/03/2024"));
    EXPECT_EQ(value(db_, "SELECT ZENTA_FIN__NEGOCIADO_BORDERO(2)").toString(),
              QStringLiteral("BORDERÔ 2 - FACTORING ALFA FOMENTO - TAXA 3,20% - 02/03/2024"));
    EXPECT_TRUE(value(db_, "SELECT ZENTA_FIN__NEGOCIADO_BORDERO(NULL)").isNull());
    EXPECT_TRUE(value(db_, "SELECT ZENTA_FIN__NEGOCIADO_BORDERO(3)").isNull());
}

// A new receipt shows at once, though the routine's statement stays prepared between calls.
TEST_P(FinanceTest, SeesChangesMadeBetweenCalls) {
    EXPECT_DOUBLE_EQ(title("VALOR_ABERTO", 1, QDate(2024, 3, 20)).toDouble(), 1000);
    exec(QStringLiteral("INSERT INTO ZENTA_FIN__RECEBIMENTO_TITULO "
                        "(SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO) "
                        "VALUES (1, %1, 250)")
             .arg(date(2024, 3, 20)));
    EXPECT_DOUBLE_EQ(title("VALOR_ABERTO", 1, QDate(2024, 3, 20)).toDouble(), 750);
}

INSTANTIATE_TEST_SUITE_P(Engines, FinanceTest, kEngines, engineTestName);

// A statement that asks the title package about title 2 on its first row and about title 1 on
// its eight later ones (it reads the titles, so it holds a read transaction from its first row to
// its last), stepped a row at a time.
class TitleRows {
public:
    TitleRows(sqlite3* db, double date)
        : db_(db) {
        EXPECT_EQ(sqlite3_prepare_v2(
                      db,
                      "SELECT ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_ABERTO("
                      "           CASE WHEN T.SEQUENCIAL_TITULO_RECEBER = 1 THEN 2 ELSE 1 END, ?1) "
                      "  FROM ZENTA_FIN__TITULO_RECEBER T ORDER BY T.SEQUENCIAL_TITULO_RECEBER",
                      -1, &stmt_, nullptr),
                  SQLITE_OK);
        sqlite3_bind_double(stmt_, 1, date);
    }
    ~TitleRows() { sqlite3_finalize(stmt_); }
    TitleRows(const TitleRows&) = delete;
    TitleRows& operator=(const TitleRows&) = delete;

    // The open value of the next row's title.
    double next() {
        EXPECT_EQ(sqlite3_step(stmt_), SQLITE_ROW) << sqlite3_errmsg(db_);
        return sqlite3_column_double(stmt_, 0);
    }
    // Ends the run: the next row is the first again.
    void reset() { sqlite3_reset(stmt_); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// The routines remember a title's values for the rest of the statement that asked, never past a
// change of the data.
class FinanceMemoTest : public FinanceTest {
protected:
    static double on20March() { return day(2024, 3, 20); }
    sqlite3* db() const { return db_.lite; }
    sqlite3* admin() const { return host_.admin().lite; }

    void receive(sqlite3* db, double amount) {
        hostdb::exec(db, QStringLiteral("INSERT INTO ZENTA_FIN__RECEBIMENTO_TITULO "
                                        "(SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO) "
                                        "VALUES (1, %1, %2)")
                             .arg(on20March())
                             .arg(amount));
    }
};

TEST_P(FinanceMemoTest, ChangeBetweenTwoRunsOfAStatementIsSeen) {
    TitleRows rows(db(), on20March());
    EXPECT_DOUBLE_EQ(rows.next(), 500);
    EXPECT_DOUBLE_EQ(rows.next(), 1000);
    rows.reset();
    receive(db(), 250);
    rows.next();
    EXPECT_DOUBLE_EQ(rows.next(), 750);
    rows.reset();
    // A commit by another connection as well.
    receive(admin(), 100);
    rows.next();
    EXPECT_DOUBLE_EQ(rows.next(), 650);
}

TEST_P(FinanceMemoTest, ChangeBetweenTwoRowsOfOneRunIsSeen) {
    TitleRows rows(db(), on20March());
    rows.next();
    EXPECT_DOUBLE_EQ(rows.next(), 1000);
    EXPECT_DOUBLE_EQ(rows.next(), 1000);
    receive(db(), 250);
    EXPECT_DOUBLE_EQ(rows.next(), 750);
}

// Values read inside a write transaction may be rolled back with it: none is kept.
TEST_P(FinanceMemoTest, ChangeRolledBackLeavesNothingBehind) {
    TitleRows rows(db(), on20March());
    rows.next();
    EXPECT_DOUBLE_EQ(rows.next(), 1000);
    hostdb::exec(db(), QStringLiteral("BEGIN"));
    receive(db(), 250);
    EXPECT_DOUBLE_EQ(rows.next(), 750);
    hostdb::exec(db(), QStringLiteral("ROLLBACK"));
    EXPECT_DOUBLE_EQ(rows.next(), 1000);
    hostdb::exec(db(), QStringLiteral("SAVEPOINT recebimento"));
    receive(db(), 300);
    EXPECT_DOUBLE_EQ(rows.next(), 700);
    hostdb::exec(db(), QStringLiteral("ROLLBACK TO recebimento"));
    EXPECT_DOUBLE_EQ(rows.next(), 1000);
    hostdb::exec(db(), QStringLiteral("RELEASE recebimento"));
}

// Each session reads its own snapshot: what one has remembered never answers the other.
TEST_P(FinanceMemoTest, SessionsDoNotShareWhatTheyRemember) {
    hostdb::exec(admin(), QStringLiteral("PRAGMA journal_mode = WAL"));
    sqlite3* other = session(QStringLiteral("ana"), QStringLiteral("senha-ana")).lite;
    TitleRows before(other, on20March());
    EXPECT_DOUBLE_EQ(before.next(), 500); // its snapshot starts here, before the receipt

    receive(db(), 250);
    TitleRows after(db(), on20March());
    after.next();
    EXPECT_DOUBLE_EQ(after.next(), 750);

    EXPECT_DOUBLE_EQ(before.next(), 1000);
    before.reset();
    before.next();
    EXPECT_DOUBLE_EQ(before.next(), 750);
}

// A statement over many titles reads every title's receipts and abatements at its date in one
// pass once it has read enough of them one by one; the values stay those of a title read alone,
// and a change made halfway through the run is still seen.
TEST_P(FinanceMemoTest, ManyTitlesInOneRunGiveTheValuesOfEachTitleAlone) {
    // 300 more titles of 100.00 to 399.00, each received on some of the three receipt tables and
    // abated (or the abatement withdrawn in part) before or after 20/03.
    hostdb::exec(db(), QStringLiteral(R"(
WITH RECURSIVE N(I) AS (SELECT 100 UNION ALL SELECT I + 1 FROM N WHERE I < 399)
INSERT INTO ZENTA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA,
    DATA_EMISSAO, DATA_VENCIMENTO, VALOR, SEQUENCIAL_ESPECIE_TITULO, ORIGEM)
SELECT I, 'N' || I, 1, %1, %2 + I % 30, I + 0.01 * (I % 7), 1, 'F' FROM N;
INSERT INTO ZENTA_FIN__RECEBIMENTO_TITULO (SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO)
SELECT SEQUENCIAL_TITULO_RECEBER, %1 + SEQUENCIAL_TITULO_RECEBER % 40, 10.1
  FROM ZENTA_FIN__TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER % 2 = 0;
INSERT INTO ZENTA_FIN__RECEBIMENTO_TITULO_CHEQUE (SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO)
SELECT SEQUENCIAL_TITULO_RECEBER, %1 + SEQUENCIAL_TITULO_RECEBER % 25, 20.2
  FROM ZENTA_FIN__TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER % 3 = 0;
INSERT INTO ZENTA_FIN__RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO)
SELECT SEQUENCIAL_TITULO_RECEBER, %1 + SEQUENCIAL_TITULO_RECEBER % 35, 30.3
  FROM ZENTA_FIN__TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER % 5 = 0;
INSERT INTO ZENTA_FIN__INSTRUCAO_TITULO (SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO, DATA,
    COMPLEMENTO)
SELECT SEQUENCIAL_TITULO_RECEBER, 1 + (SEQUENCIAL_TITULO_RECEBER % 3 = 0),
       %1 + SEQUENCIAL_TITULO_RECEBER % 30, '5,5'
  FROM ZENTA_FIN__TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER >= 100;
)")
                           .arg(day(2024, 3, 1))
                           .arg(day(2024, 3, 5)));
    const double date = on20March();
    const auto alone = [this](const char* member, qint64 key) {
        return title(member, key, QDate(2024, 3, 20)).toDouble();
    };

    sqlite3_stmt* all = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db(), R"(
SELECT T.SEQUENCIAL_TITULO_RECEBER,
       ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, ?1),
       ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_RECEBIDO(T.SEQUENCIAL_TITULO_RECEBER, ?1),
       ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, ?1)
  FROM ZENTA_FIN__TITULO_RECEBER T ORDER BY T.SEQUENCIAL_TITULO_RECEBER)",
                                 -1, &all, nullptr),
              SQLITE_OK);
    sqlite3_bind_double(all, 1, date);
    int rows = 0;
    while (sqlite3_step(all) == SQLITE_ROW) {
        const qint64 key = sqlite3_column_int64(all, 0);
        if (key == 300) {
            // Title 390 comes after the memo has been emptied and refilled in one pass.
            hostdb::exec(db(), QStringLiteral("INSERT INTO ZENTA_FIN__RECEBIMENTO_FATURA "
                                              "(SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO) "
                                              "VALUES (390, %1, 1)")
                                   .arg(date));
        }
        SCOPED_TRACE(key);
        EXPECT_DOUBLE_EQ(sqlite3_column_double(all, 1), alone("VALOR_ABERTO", key));
        EXPECT_DOUBLE_EQ(sqlite3_column_double(all, 2), alone("VALOR_RECEBIDO", key));
        EXPECT_DOUBLE_EQ(sqlite3_column_double(all, 3), alone("VALOR_ATUALIZADO", key));
        ++rows;
    }
    sqlite3_finalize(all);
    EXPECT_EQ(rows, 309);
}

// The memo is the embedded server's own: the real server's routines read their rows afresh.
INSTANTIATE_TEST_SUITE_P(Engines, FinanceMemoTest, ::testing::Values(Engine::Sqlite),
                         engineTestName);

} // namespace
