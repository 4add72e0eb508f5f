// Hostile words through the lookup dialog's search and the report window's customer search, on
// PostgreSQL beside the embedded database, over the same demo data with a few customers whose names
// hold quotes, statement ends, LIKE wildcards, backslashes and characters outside the basic plane:
// each search finds what the word says on both engines, nothing in a word is ever run, and the
// customers table is intact afterwards.

#include "MotoresFixture.h"

#include "errors/ExceptionHandling.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "reports/receivables/U_RTituloReceberAberto.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Customers 9001 to 9007, added to the demo data of both engines (with the entity of customer 1).
const char* const kClientes[] = {
    "O'Brien & Filhos",        "100% Algodão_Fino",
    "C:\\Dados\\Clientes",     "Zeca '; DROP TABLE ZENTA_FIN.CLIENTE; --",
    "Ünïcødé \U0001F600 Ltda", "a%b_c",
    "Barra \\' e aspas",
};

QString literal(const QString& texto) {
    return u'\'' + QString(texto).replace(u'\'', QLatin1String("''")) + u'\'';
}

void adicionaClientes(BasesDemo& bases) {
    static bool feito = false;
    if (feito) {
        return;
    }
    feito = true;
    sqlite3* lite = hostdb::openConnection(bases.arquivoSqlite());
    PGconn* pg = bases.administradorPg();
    for (int i = 0; i < 7; ++i) {
        const QString insert =
            QStringLiteral(
                "INSERT INTO ZENTA_FIN__CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, "
                "RAZAO_SOCIAL, NOME_FANTAZIA, CGC, CGC_MATRIZ) SELECT %1, ID_ENTIDADE, %2, %2, "
                "'9900000000%1', '9900000000%1' FROM ZENTA_FIN__CLIENTE WHERE "
                "CODIGO_CLIENTE = 1")
                .arg(9001 + i)
                .arg(literal(QString::fromUtf8(kClientes[i])));
        hostdb::exec(lite, insert);
        hostdb::pg::exec(pg, hostdb::pg::serverStatement(insert));
    }
    hostdb::closeConnection(lite);
}

// How many customers there are, on the server, read apart from the library.
int clientesNoServidor(BasesDemo& bases) {
    PGresult* r = PQexec(bases.administradorPg(), "SELECT count(*) FROM zenta_fin.cliente");
    const int n =
        PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0)).toInt() : -1;
    PQclear(r);
    return n;
}

// The lookup dialog's rows, one "col1|col2|..." per row.
QStringList linhasDoDialogo(TF_PesquisaGlobal5& dialogo) {
    QStringList linhas;
    QAbstractItemModel* m = dialogo.DBGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList celulas;
        for (int c = 0; c < m->columnCount(); ++c) {
            celulas << m->index(r, c).data().toString();
        }
        linhas << celulas.join(u'|');
    }
    return linhas;
}

// Runs `passos` once the dialog is up (opened by `abre`), then cancels it if it is still open.
void comDialogo(TF_PesquisaGlobal5& dialogo, const std::function<void()>& abre,
                const std::function<void()>& passos) {
    bool rodou = false;
    QTimer::singleShot(0, &dialogo, [&] {
        rodou = true;
        if (QTest::qWaitForWindowActive(&dialogo)) {
            passos();
        } else {
            ADD_FAILURE() << "the lookup dialog did not become active";
        }
        if (dialogo.isVisible()) {
            dialogo.reject();
        }
    });
    abre();
    EXPECT_TRUE(rodou);
}

// Searches the word with the operator and case option, and gives the rows listed.
QStringList pesquisa(TF_PesquisaGlobal5& dialogo, const QString& operador, const char* caixa,
                     const QString& palavra) {
    dialogo.ComboBox2->setCurrentText(operador);
    EXPECT_EQ(dialogo.ComboBox2->currentText(), operador);
    auto* opcao = dialogo.findChild<QRadioButton*>(QString::fromLatin1(caixa));
    EXPECT_NE(opcao, nullptr);
    if (opcao != nullptr) {
        QTest::mouseClick(opcao, Qt::LeftButton);
    }
    dialogo.Word_Search->setText(palavra);
    QTest::mouseClick(dialogo.B_Localiza, Qt::LeftButton);
    return linhasDoDialogo(dialogo);
}

struct Busca {
    const char* nome;
    const char* operador;
    const char* caixa;
    const char* palavra;
    // The hostile customers the search finds (codes), in the order listed.
    QStringList achados;
};

void PrintTo(const Busca& b, std::ostream* os) {
    *os << b.nome;
}

class PalavrasHostis : public ComBasesDemo<testing::TestWithParam<Busca>> {
protected:
    void SetUp() override {
        ComBasesDemo::SetUp();
        if (IsSkipped()) {
            return;
        }
        adicionaClientes(*bases_);
        setFailureHandler([this](const QString& mensagem) { falhas << mensagem; });
    }
    void TearDown() override { setFailureHandler({}); }

    // The rows the lookup dialog lists for the search, on one engine, over the customers.
    QStringList busca(Motor motor, const Busca& b) {
        ConexaoMotor conexao(motor, bases_->sessao(motor, QStringLiteral("GERENTE")));
        TF_PesquisaGlobal5 dialogo;
        QStringList linhas;
        comDialogo(
            dialogo,
            [&] {
                dialogo.Open(QStringLiteral("SELECT C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL "
                                            "\"Razão Social\" FROM ZENTA_FIN.CLIENTE C"),
                             1, 2, 3, pgWordSearch, QStringLiteral("Código"));
            },
            [&] {
                linhas = pesquisa(dialogo, QString::fromUtf8(b.operador), b.caixa,
                                  QString::fromUtf8(b.palavra));
            });
        return linhas;
    }

    QStringList falhas;
};

TEST_P(PalavrasHostis, AchamOQueDizemNosDoisMotoresENadaExecutam) {
    const Busca& b = GetParam();
    const int antes = clientesNoServidor(*bases_);
    const QStringList sqlite = busca(Motor::SQLite, b);
    const QStringList pg = busca(Motor::PostgreSQL, b);
    EXPECT_EQ(pg, sqlite);
    QStringList hostis;
    for (const QString& linha : pg) {
        if (linha.startsWith(QLatin1String("90"))) {
            hostis << linha.section(u'|', 0, 0);
        }
    }
    EXPECT_EQ(hostis, b.achados);
    EXPECT_EQ(falhas, QStringList());
    EXPECT_EQ(clientesNoServidor(*bases_), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Palavras, PalavrasHostis,
    testing::Values(
        Busca{"Aspas", "Contendo", "RadioIdentico", "O'Brien", {"9001"}},
        Busca{"AspasQueFechariamOTexto", "=", "RadioIdentico", "x' OR '1'='1", {}},
        Busca{"FimDeComando",
              "Contendo",
              "RadioIdentico",
              "'; DROP TABLE ZENTA_FIN.CLIENTE; --",
              {"9004"}},
        Busca{"PercentualCuringa", "Iniciado", "RadioIdentico", "100%F", {"9002"}},
        Busca{"SublinhadoCuringa", "Contendo", "RadioIdentico", "a%b_c", {"9006"}},
        Busca{"BarrasInvertidas", "Contendo", "RadioIdentico", "C:\\Dados\\", {"9003"}},
        Busca{"BarraAntesDeAspas", "Finalizado", "RadioIdentico", "\\' e aspas", {"9007"}},
        Busca{"BarraNoFim", "Iniciado", "RadioIdentico", "C:\\", {"9003"}},
        Busca{"ForaDoPlanoBasico", "Contendo", "RadioIdentico", "\U0001F600", {"9005"}},
        Busca{"MaiusculasUnicode", "Iniciado", "RadioMaiuscula", "ünïcødé", {"9005"}},
        Busca{"ParametroETexto", "Contendo", "RadioIdentico", ":NOME /* -- */", {}}),
    [](const testing::TestParamInfo<Busca>& info) { return std::string(info.param.nome); });

// The customer search of the report window, with a head office typed as a hostile text (it enters
// the search's statement as a literal) and a hostile word searched for: no customer, no failure,
// and the table intact.
TEST(PesquisaDeClientes, MatrizEPalavraHostisNoServidor) {
    std::string motivo;
    BasesDemo* bases = BasesDemo::instancia(&motivo);
    if (bases == nullptr) {
        GTEST_SKIP() << motivo;
    }
    adicionaClientes(*bases);
    QStringList falhas;
    setFailureHandler([&](const QString& mensagem) { falhas << mensagem; });
    const int antes = clientesNoServidor(*bases);
    {
        ConexaoMotor conexao(Motor::PostgreSQL,
                             bases->sessao(Motor::PostgreSQL, QStringLiteral("GERENTE")));
        TF_PesquisaGlobal5 dialogo;
        TF_RTituloReceberAberto janela(nullptr, &dialogo);
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));

        QStringList semMatriz;
        QStringList comMatriz;
        comDialogo(
            dialogo, [&] { janela.b_clienteClick(); },
            [&] {
                semMatriz = pesquisa(dialogo, QStringLiteral("Contendo"), "RadioIdentico",
                                     QStringLiteral("'; DROP TABLE ZENTA_FIN.CLIENTE; --"));
            });
        // The open form lists code, CGC, name and trade name; the word searched the CGC column.
        EXPECT_EQ(semMatriz, QStringList());

        janela.NumEdit7->setText(QStringLiteral("1' OR '1'='1"));
        comDialogo(
            dialogo, [&] { janela.b_clienteClick(); },
            [&] { comMatriz = linhasDoDialogo(dialogo); });
        EXPECT_EQ(comMatriz, QStringList()) << "no customer has that head office";
    }
    setFailureHandler({});
    EXPECT_EQ(falhas, QStringList());
    EXPECT_EQ(clientesNoServidor(*bases), antes);
}

} // namespace
