// The receivables report's titles query under load on PostgreSQL: sixteen sessions, each logged in
// on its own connection with its own user, filters, key lists and session rows, run the query over
// and over for a few seconds while another session records receipts of the same titles and
// commits. Every run reads one snapshot (REPEATABLE READ) and must give exactly the rows that a
// second session of the same user and filters gives alone on that same snapshot
// (pg_export_snapshot, SET TRANSACTION SNAPSHOT); no session sees another's key lists or session
// rows; nothing waits for ever (lock_timeout) and every receipt is there at the end. The runs per
// second are printed, never asserted.

#include "MotoresFixture.h"

#include "reports/receivables/ConsultasRelatorio.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

constexpr int kSessoes = 16;
constexpr qint64 kDuracaoMs = 4000;

// One statement on a connection of this test, outside the library; the server's text on failure.
QString executa(PGconn* conexao, const QString& sql, QVariantList* resultado = nullptr) {
    PGresult* r = PQexec(conexao, sql.toUtf8().constData());
    const ExecStatusType estado = PQresultStatus(r);
    QString erro;
    if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) {
        erro = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    } else if (resultado != nullptr) {
        for (int i = 0; i < PQntuples(r); ++i) {
            *resultado << QString::fromUtf8(PQgetvalue(r, i, 0));
        }
    }
    PQclear(r);
    return erro;
}

// What one worker asks for: its user, the report's filters, and the rows its session leaves for
// the library (so that a session seeing another's would show).
struct Pedido {
    QString usuario;
    FiltrosRelatorio filtros;
};

Pedido pedido(int i) {
    static const char* const usuarios[] = {"GERENTE", "VENDEDOR", "SUPERVISOR", "AUDITOR"};
    Pedido p;
    p.usuario = QString::fromLatin1(usuarios[i % 4]);
    FiltrosRelatorio& f = p.filtros;
    f.dataInicial = QDate(2024, 6, 1);
    f.dataFinal = QDate(2024, 6, 30);
    f.dataBase = BasesDemo::ancora();
    f.situacao = i % 3;
    f.periodo = f.situacao == 1 ? 1 : 0; // settled: by settlement date
    f.quebra = i % 4;
    f.chequesPreDatados = i % 2 == 0;
    f.origemContrato = i % 5 != 0;
    f.origemPrevisoes = i % 3 == 0;
    f.origemAdiantamento = i % 4 != 1;
    // Key lists that differ from session to session: companies, species in and species out.
    const QStringList empresas[] = {{}, {"1"}, {"1", "2"}, {"2", "3"}, {"1", "3"}};
    f.empresas = empresas[i % 5];
    if (i % 3 == 1) {
        f.especies = QStringList{QString::number(1 + i % 4), QString::number(2 + i % 5)};
    } else if (i % 3 == 2) {
        f.especiesDesc = QStringList{QString::number(1 + i % 6)};
    }
    return p;
}

// A worker's session, or its referee's: logged in as the user, key lists filled by the report's own
// preparation, and the titles query text and parameters it prepared, ready to run on the
// connection named `nome`.
struct Sessao {
    PGconn* pg = nullptr;
    std::unique_ptr<db::Connection> conexao;
    std::unique_ptr<db::Query> titulos;
};

Sessao abreSessao(BasesDemo& bases, const Pedido& p, const QString& nome, int marca) {
    Sessao s;
    s.pg = static_cast<PGconn*>(bases.novaSessao(Motor::PostgreSQL, p.usuario));
    hostdb::pg::writeSessionParameters(s.pg, {{QStringLiteral("CARGA"), QString::number(marca)}});
    QString texto;
    db::Params parametros;
    {
        ConexaoMotor dataBase(Motor::PostgreSQL, s.pg);
        TConsultasRelatorio consultas;
        consultas.PreparaSelecao(p.filtros);
        texto = consultas.Q_Relatorio.sqlText();
        parametros = consultas.Q_Relatorio.params();
        consultas.Q_Relatorio.close();
    }
    s.conexao = std::make_unique<db::Connection>(nome, QStringLiteral("POSTGRESQL"));
    s.conexao->adoptHandle(s.pg);
    s.titulos = std::make_unique<db::Query>(nome);
    s.titulos->setSqlText(texto);
    for (const db::Param& parametro : parametros) {
        s.titulos->param(parametro.name()).assign(parametro);
    }
    // A wait for a lock fails instead of hanging: a deadlock shows as a failure.
    const QString erro = executa(s.pg, QStringLiteral("SET lock_timeout = '20s'"));
    if (!erro.isEmpty()) {
        throw std::runtime_error(erro.toStdString());
    }
    return s;
}

// The key lists and session rows a session sees, as one text.
QString estadoDaSessao(const QString& conexao) {
    QStringList linhas;
    db::Query q(conexao);
    q.setSqlText(QStringLiteral(
        "SELECT 'K' || CHAVE || '=' || NVL(TO_CHAR(NUMERO), CARACTER) FROM ZENTA.CLAUSULA_IN "
        "UNION ALL SELECT NAME || '=' || C_VALUE FROM ZENTA.ZENTA_SESSION ORDER BY 1"));
    for (q.open(); !q.eof(); q.next()) {
        linhas << q.field(0).asString();
    }
    return linhas.join(u';');
}

class CargaTest : public ComBasesDemo<> {};

TEST_F(CargaTest, CadaExecucaoIgualAQueMesmaFotografiaDaSozinha) {
    std::vector<Pedido> pedidos;
    std::vector<Sessao> trabalho;
    std::vector<Sessao> arbitros;
    std::vector<QString> estados;
    for (int i = 0; i < kSessoes; ++i) {
        pedidos.push_back(pedido(i));
        trabalho.push_back(abreSessao(*bases_, pedidos[i], QStringLiteral("Carga_%1").arg(i), i));
        arbitros.push_back(abreSessao(*bases_, pedidos[i], QStringLiteral("Arbitro_%1").arg(i), i));
        estados.push_back(estadoDaSessao(QStringLiteral("Carga_%1").arg(i)));
        ASSERT_EQ(estados.back(), estadoDaSessao(QStringLiteral("Arbitro_%1").arg(i)));
    }
    // The sessions' key lists differ, so that one seeing another's would show.
    ASSERT_NE(estados[1], estados[2]);

    // Receipts of the pending titles due in the period, dated within it and on the base date.
    PGconn* escritor = bases_->administradorPg();
    QVariantList pendentes;
    ASSERT_EQ(
        executa(escritor,
                QStringLiteral("SELECT sequencial_titulo_receber FROM zenta_fin.titulo_receber "
                               "WHERE data_vencimento BETWEEN '2024-06-01' AND '2024-06-30' "
                               "AND data_baixa IS NULL ORDER BY 1"),
                &pendentes),
        QString());
    ASSERT_GT(pendentes.size(), 100);

    std::atomic<bool> parar{false};
    std::vector<int> execucoes(kSessoes, 0);
    std::vector<QString> falhas(kSessoes);
    QStringList recibos;
    QString falhaEscritor;

    QElapsedTimer relogio;
    relogio.start();
    std::thread gravador([&] {
        QRandomGenerator sorte(7);
        while (!parar.load()) {
            const QString titulo = pendentes.at(sorte.bounded(pendentes.size())).toString();
            QVariantList chave;
            falhaEscritor =
                executa(escritor,
                        QStringLiteral(
                            "INSERT INTO zenta_fin.recebimento_titulo (sequencial_titulo_receber, "
                            "data, codigo_tipo_baixa, valor_bruto, acrescimo1, desconto1, "
                            "valor_liquido) VALUES (%1, '2024-06-14', 1, 1.25, 0.10, 0.05, 1.30) "
                            "RETURNING sequencial_recebimento")
                            .arg(titulo),
                        &chave);
            if (!falhaEscritor.isEmpty()) {
                return;
            }
            recibos << chave.value(0).toString();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::vector<std::thread> trabalhadores;
    for (int i = 0; i < kSessoes; ++i) {
        trabalhadores.emplace_back([&, i] {
            Sessao& s = trabalho[i];
            Sessao& arbitro = arbitros[i];
            try {
                while (relogio.elapsed() < kDuracaoMs) {
                    QVariantList fotografia;
                    QString erro = executa(s.pg,
                                           QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE "
                                                          "READ; SELECT pg_export_snapshot()"),
                                           &fotografia);
                    if (erro.isEmpty()) {
                        s.titulos->close();
                        s.titulos->open();
                    }
                    const Tabela linhas = erro.isEmpty() ? leTabela(*s.titulos) : Tabela();
                    s.titulos->close();
                    const QString estado = estadoDaSessao(s.conexao->name());
                    if (erro.isEmpty()) {
                        erro = executa(arbitro.pg,
                                       QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ; SET "
                                                      "TRANSACTION SNAPSHOT '%1'")
                                           .arg(fotografia.value(0).toString()));
                    }
                    Tabela sozinha;
                    if (erro.isEmpty()) {
                        arbitro.titulos->close();
                        arbitro.titulos->open();
                        sozinha = leTabela(*arbitro.titulos);
                        arbitro.titulos->close();
                    }
                    executa(arbitro.pg, QStringLiteral("COMMIT"));
                    executa(s.pg, QStringLiteral("COMMIT"));
                    if (!erro.isEmpty()) {
                        falhas[i] = erro;
                        return;
                    }
                    const testing::AssertionResult iguais =
                        mesmasLinhas(linhas, sozinha, "the run", "its snapshot alone");
                    if (!iguais) {
                        falhas[i] = QStringLiteral("run %1: %2")
                                        .arg(execucoes[i] + 1)
                                        .arg(QString::fromUtf8(iguais.message()));
                        return;
                    }
                    if (estado != estados[i]) {
                        falhas[i] = QStringLiteral("run %1 saw the session state %2")
                                        .arg(execucoes[i] + 1)
                                        .arg(estado);
                        return;
                    }
                    ++execucoes[i];
                }
            } catch (const std::exception& e) {
                falhas[i] = QString::fromUtf8(e.what());
                executa(arbitro.pg, QStringLiteral("ROLLBACK"));
                executa(s.pg, QStringLiteral("ROLLBACK"));
            }
        });
    }
    for (std::thread& t : trabalhadores) {
        t.join();
    }
    const double segundos = relogio.elapsed() / 1000.0;
    parar = true;
    gravador.join();

    int total = 0;
    for (int i = 0; i < kSessoes; ++i) {
        EXPECT_EQ(falhas[i], QString())
            << "session " << i << " (" << pedidos[i].usuario.toStdString() << ")";
        EXPECT_GT(execucoes[i], 0) << "session " << i;
        total += execucoes[i];
    }
    EXPECT_EQ(falhaEscritor, QString());
    ASSERT_FALSE(recibos.isEmpty());
    QVariantList gravados;
    ASSERT_EQ(executa(escritor,
                      QStringLiteral("SELECT count(*) FROM zenta_fin.recebimento_titulo WHERE "
                                     "sequencial_recebimento IN (%1)")
                          .arg(recibos.join(u',')),
                      &gravados),
              QString());
    EXPECT_EQ(gravados.value(0).toString(), QString::number(recibos.size()))
        << "receipts recorded while the reports ran";

    std::printf("receivables load on PostgreSQL: %d sessions, %d report runs in %.1f s "
                "(%.1f runs per second, each checked against a run of its own snapshot), "
                "%lld receipts recorded meanwhile\n",
                kSessoes, total, segundos, total / segundos,
                static_cast<long long>(recibos.size()));
    RecordProperty("runs_per_second", QString::number(total / segundos, 'f', 1).toStdString());

    // The connections go before their sessions.
    for (Sessao& s : trabalho) {
        s.titulos.reset();
        s.conexao.reset();
    }
    for (Sessao& s : arbitros) {
        s.titulos.reset();
        s.conexao.reset();
    }
}

} // namespace
