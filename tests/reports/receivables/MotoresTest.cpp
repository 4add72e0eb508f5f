// The receivables report's queries give the same rows, in the same order, on the embedded engine
// and on PostgreSQL, over the same demo data (MotoresFixture.h): every titles text, general
// summary, per-group summary (one query per group and all groups at once), abatement and quotation
// text, for every situation, period relation and grouping, with and without filters. On each engine
// the composed texts give the same rows as the texts the report sent before they were composed
// from one source (reference-sql/, kept unchanged as the reference). Within each run, the general
// summary summed from the summaries of every group gives the general summary query's rows wherever
// the run prints it that way.

#include "MotoresFixture.h"

#include "reports/receivables/ConsultasRelatorio.h"
#include "session/U_RotinasBanco.h"

#include <QElapsedTimer>
#include <QFile>
#include <set>

namespace {

// The rows one run of the report reads, by query.
struct Leituras {
    std::vector<std::pair<std::string, Tabela>> consultas;
    void junta(const std::string& nome, Tabela tabela) {
        consultas.emplace_back(nome, std::move(tabela));
    }
};

// One row of the titles query, read back as the report engine's row is.
using Linha = QMap<QString, QVariant>;

LeitorLinha leitor(const Linha& linha) {
    return [linha](const QString& coluna) { return linha.value(coluna.toUpper()); };
}

Tabela tabelaResumo(const QList<QVariantList>& linhas) {
    Tabela tabela;
    tabela.colunas = TConsultasRelatorio::ColunasResumoQuebra();
    for (const QVariantList& linha : linhas) {
        juntaLinha(tabela, linha);
    }
    return tabela;
}

struct Caso {
    std::string nome;
    QString usuario;
    FiltrosRelatorio filtros;
};

FiltrosRelatorio filtrosBase(bool cheques, int situacao, int periodo, int quebra) {
    FiltrosRelatorio f;
    f.dataInicial = QDate(2024, 6, 1);
    f.dataFinal = QDate(2024, 6, 30);
    f.dataBase = BasesDemo::ancora();
    f.chequesPreDatados = cheques;
    f.situacao = situacao;
    f.periodo = periodo;
    f.quebra = quebra;
    // Every origin, and the titles of bordereaux and of losses too: the most rows.
    f.origemContrato = true;
    f.origemPrevisoes = true;
    f.titulosBordero = true;
    f.baixaPerda = true;
    return f;
}

const char* const kSituacoes[] = {"Pendentes", "Liquidados", "Todos"};
const char* const kPeriodos[] = {"Vencimento", "Baixa", "Emissao"};
const char* const kQuebras[] = {"Cliente", "Vencimento", "Agente", "Cobranca"};

// Every text (cheques or not, every region or the user's own) x situation x period x grouping,
// without filters, but for one corner: with the period relative to settlement, a run that shows
// pending rows reads every pending title whatever the period (some two to eight seconds a run on
// the server). There the grouping turns instead: each text takes two groupings, and each of the
// two situations all four (crossed too, these runs would add about two minutes to this program).
std::vector<Caso> casosSemFiltros() {
    std::vector<Caso> casos;
    int texto = 0;
    for (const bool cheques : {false, true}) {
        for (const char* usuario : {"GERENTE", "VENDEDOR"}) {
            for (int situacao = 0; situacao < 3; ++situacao) {
                for (int periodo = 0; periodo < 3; ++periodo) {
                    const bool todosPendentes = periodo == 1 && situacao != 1;
                    for (int quebra = 0; quebra < 4; ++quebra) {
                        if (todosPendentes && quebra != (texto + situacao) % 4) {
                            continue;
                        }
                        casos.push_back({std::string(cheques ? "Cheques" : "Titulos") + "_" +
                                             usuario + "_" + kSituacoes[situacao] + "_" +
                                             kPeriodos[periodo] + "_" + kQuebras[quebra],
                                         QString::fromLatin1(usuario),
                                         filtrosBase(cheques, situacao, periodo, quebra)});
                    }
                }
            }
            ++texto;
        }
    }
    return casos;
}

// A few filters, each with and without cheques, in every situation; the period (due date or
// issue) and the grouping vary from case to case.
std::vector<Caso> casosComFiltros() {
    struct Filtro {
        const char* nome;
        void (*aplica)(FiltrosRelatorio&);
    };
    const Filtro filtros[] = {
        {"Empresas",
         [](FiltrosRelatorio& f) {
             f.empresas = {"1", "3"};
         }},
        {"Cliente", [](FiltrosRelatorio& f) { f.cliente = QStringLiteral("11361477000119"); }},
        {"Matriz", [](FiltrosRelatorio& f) { f.clienteMatriz = QStringLiteral("21415461000103"); }},
        {"Regiao", [](FiltrosRelatorio& f) { f.regiao = 3; }},
        {"Especies",
         [](FiltrosRelatorio& f) {
             f.especies = {"1", "2", "6"};
         }},
        {"EspeciesDesc",
         [](FiltrosRelatorio& f) {
             f.especiesDesc = {"1", "4"};
         }},
        {"TipoClienteIndice",
         [](FiltrosRelatorio& f) {
             f.tipoCliente = 20;
             f.indice = 2;
         }},
        {"ObjetoCustoSemPerdas",
         [](FiltrosRelatorio& f) {
             f.objetoCusto = 0.1;
             f.baixaPerda = false;
             f.titulosBordero = false;
             f.baixaCancelamento = false;
         }},
        {"RepresentanteBanco",
         [](FiltrosRelatorio& f) {
             f.representante = 3;
             f.banco = 1;
         }},
        {"BorderoTipoBaixa",
         [](FiltrosRelatorio& f) {
             f.bordero = QStringLiteral("1");
             f.tipoBaixa = QStringLiteral("1");
         }},
        {"DataBaseDoServidor", [](FiltrosRelatorio& f) { f.dataBase = QDate(); }},
    };
    std::vector<Caso> casos;
    int n = 0;
    for (const Filtro& filtro : filtros) {
        for (const bool cheques : {false, true}) {
            const int situacao = cheques ? 2 : (n / 2) % 2;
            const int periodo = n % 4 == 1 ? 2 : 0;
            const int quebra = n % 4;
            FiltrosRelatorio f = filtrosBase(cheques, situacao, periodo, quebra);
            filtro.aplica(f);
            casos.push_back({std::string(filtro.nome) + "_" + (cheques ? "Cheques" : "Titulos") +
                                 "_" + kSituacoes[situacao] + "_" + kPeriodos[periodo] + "_" +
                                 kQuebras[quebra],
                             QStringLiteral("GERENTE"), f});
            ++n;
        }
    }
    // A cost object with the cheques, which never have one: the general summary counts them
    // while the per-group summaries of the cost object leave them out; and the cheques' own
    // "none".
    for (const double objeto : {2.0, 0.1}) {
        FiltrosRelatorio f = filtrosBase(true, 2, 0, 0);
        f.objetoCusto = objeto;
        casos.push_back({std::string("ObjetoCusto") + (objeto == 2 ? "2" : "Nenhum") +
                             "_Cheques_Todos_Vencimento_Cliente",
                         QStringLiteral("GERENTE"), f});
    }
    // The restricted user with a filter of his own.
    FiltrosRelatorio f = filtrosBase(true, 2, 0, 2);
    f.regiao = 2;
    casos.push_back(
        {"RegiaoDoUsuarioRestrito_Cheques_Todos_Vencimento_Agente", QStringLiteral("VENDEDOR"), f});
    return casos;
}

// The columns that name the group of a row, by grouping.
const char* const kColunasGrupo[] = {"CODIGO_CLIENTE", "DATA_VENCIMENTO", "CODIGO_REPRESENTANTE",
                                     "ID_ESPECIE_COBRANCA"};

// The texts the report sent before they were composed from pieces, with one later mend: grouped
// by collection type, titles without one are a group (-1) apart from the cheques (0), in the
// order, the per-group key and the cheques counted in every group.
QString textoReferencia(const QString& nome) {
    QFile arquivo(QStringLiteral(RECEIVABLES_REFERENCE_SQL_DIR "/%1.sql").arg(nome));
    if (!arquivo.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("no reference text " + nome.toStdString());
    }
    return QString::fromUtf8(arquivo.readAll())
        .replace(QStringLiteral("'%QUEBRA%' = 'DESC_ESPECIE_COBRANCA,SACADO'"),
                 QStringLiteral("'%QUEBRA%' = '") + ExpressaoQuebra(3) + u'\'')
        .replace(QStringLiteral("WHEN 3 THEN U.ID_ESPECIE_COBRANCA END"),
                 QStringLiteral("WHEN 3 THEN NVL(U.ID_ESPECIE_COBRANCA,-1) END"))
        .replace(QStringLiteral("SELECT 0 FROM DUAL\n"),
                 QStringLiteral("SELECT 0 FROM DUAL UNION SELECT -1 FROM DUAL\n"));
}

// Runs one step of a run; a failure names the step and the engine.
template <typename Passo> void passo(Motor motor, const std::string& nome, Passo&& executa) {
    QElapsedTimer relogio;
    relogio.start();
    try {
        executa();
    } catch (const std::exception& erro) {
        throw std::runtime_error(std::string(nomeMotor(motor)) + ", " + nome + ": " + erro.what());
    }
    if (qEnvironmentVariableIsSet("MOTORES_TEMPOS")) {
        std::fprintf(stderr, "%s %s: %lld ms\n", nomeMotor(motor), nome.c_str(),
                     static_cast<long long>(relogio.elapsed()));
    }
}

// Runs the case on one engine and reads every query the report would: the titles, the general
// summary, the per-group summaries of every group (all at once) and of a few groups (one query
// each), the abatements of a few titles and the quotations of the indexes printed.
Leituras executa(BasesDemo& bases, Motor motor, const Caso& caso,
                 TConsultasRelatorio::FonteTextos textos = TextoSql) {
    Leituras leituras;
    ConexaoMotor conexao(motor, bases.sessao(motor, caso.usuario));
    TConsultasRelatorio consultas(std::move(textos));

    Tabela titulos;
    std::vector<Linha> primeirasDoGrupo;
    std::vector<Linha> comAbatimento;
    std::set<double> indices;
    passo(motor, "titles", [&] {
        consultas.PreparaSelecao(caso.filtros);
        db::Query& q = consultas.Q_Relatorio;
        for (int i = 0; i < q.fieldCount(); ++i) {
            titulos.colunas << q.fieldName(i).toUpper();
        }
        std::set<std::pair<QString, QString>> grupos;
        const QString colunaGrupo = QString::fromLatin1(kColunasGrupo[caso.filtros.quebra]);
        for (; !q.eof(); q.next()) {
            QVariantList valores;
            Linha linha;
            for (int i = 0; i < q.fieldCount(); ++i) {
                valores << q.field(i).value();
                linha.insert(titulos.colunas.at(i), valores.back());
            }
            juntaLinha(titulos, valores);
            const auto grupo = std::make_pair(celula(linha.value(QStringLiteral("COD_OBJ_CUSTO"))),
                                              celula(linha.value(colunaGrupo)));
            if (grupos.insert(grupo).second) {
                primeirasDoGrupo.push_back(linha);
            }
            if (linha.value(QStringLiteral("ABATIMENTO")).toDouble() != 0 &&
                comAbatimento.size() < 3) {
                comAbatimento.push_back(linha);
            }
            indices.insert(linha.value(QStringLiteral("CODIGO_INDICE")).toDouble());
        }
    });
    leituras.junta("titles", std::move(titulos));

    Tabela geral;
    passo(motor, "general summary", [&] {
        consultas.Q_ResmGRel.open();
        geral = leTabela(consultas.Q_ResmGRel);
        leituras.junta("general summary", geral);
        consultas.Q_ResmGRel.close();
    });

    passo(motor, "summaries of every group at once", [&] {
        for (size_t i = 0; i < primeirasDoGrupo.size(); ++i) {
            leituras.junta("summary of group " + std::to_string(i + 1) + " read with all groups",
                           tabelaResumo(consultas.LinhasResumoQuebra(leitor(primeirasDoGrupo[i]))));
        }
    });

    // Once the groups are read, the run prints the general summary from their sums wherever they
    // hold its documents.
    passo(motor, "general summary summed from the groups", [&] {
        const FiltrosRelatorio& f = caso.filtros;
        const bool somavel = !primeirasDoGrupo.empty() &&
                             !(f.chequesPreDatados &&
                               (f.quebra == 3 || (f.objetoCusto != 0 && f.objetoCusto != 0.1)));
        const QList<QVariantList>* somadas = consultas.LinhasResumoGeral();
        ASSERT_EQ(somadas != nullptr, somavel) << nomeMotor(motor);
        if (somadas != nullptr) {
            Tabela tabela;
            tabela.colunas = SomaResumoGeral::ColunasResumoGeral();
            for (const QVariantList& linha : *somadas) {
                juntaLinha(tabela, linha);
            }
            EXPECT_TRUE(mesmasLinhas(tabela, geral, "summed from the groups", "general summary"))
                << nomeMotor(motor);
        }
    });
    if (!primeirasDoGrupo.empty()) {
        for (const size_t i :
             {size_t{0}, primeirasDoGrupo.size() / 2, primeirasDoGrupo.size() - 1}) {
            const std::string nome = "summary of group " + std::to_string(i + 1);
            passo(motor, nome, [&] {
                consultas.AbreResumoQuebra(leitor(primeirasDoGrupo[i]));
                leituras.junta(nome, leTabela(consultas.Q_ResumoRel));
                consultas.Q_ResumoRel.close();
            });
        }
    }

    for (const Linha& linha : comAbatimento) {
        const std::string nome =
            "abatements of title " + linha.value(QStringLiteral("CHAVE")).toString().toStdString();
        passo(motor, nome, [&] {
            consultas.linhaAtual = leitor(linha);
            consultas.Q_Abatimento.close();
            consultas.Q_Abatimento.open();
            leituras.junta(nome, leTabela(consultas.Q_Abatimento));
            consultas.Q_Abatimento.close();
        });
    }

    passo(motor, "quotations", [&] {
        LimpaClausulaIn(1);
        for (const double indice : indices) {
            consultas.InsereClausulaInNumero(1, indice);
        }
        consultas.AbreCotacaoIndices();
        leituras.junta("quotations", leTabela(consultas.Q_SubRelatorio));
        consultas.Q_SubRelatorio.close();
    });
    return leituras;
}

// Every query of the two runs, one by one: the same rows in the same order.
void comparaLeituras(const Leituras& a, const Leituras& b, const std::string& nomeA,
                     const std::string& nomeB) {
    ASSERT_EQ(a.consultas.size(), b.consultas.size()) << nomeA << " / " << nomeB;
    for (size_t i = 0; i < a.consultas.size(); ++i) {
        ASSERT_EQ(a.consultas[i].first, b.consultas[i].first);
        EXPECT_TRUE(mesmasLinhas(a.consultas[i].second, b.consultas[i].second, nomeA, nomeB))
            << a.consultas[i].first;
    }
}

class MotoresTest : public ComBasesDemo<testing::TestWithParam<Caso>> {};

TEST_P(MotoresTest, MesmasLinhasNaMesmaOrdem) {
    const Caso& caso = GetParam();
    const Leituras sqlite = executa(*bases_, Motor::SQLite, caso);
    const Leituras pg = executa(*bases_, Motor::PostgreSQL, caso);
    EXPECT_FALSE(sqlite.consultas.front().second.linhas.empty() &&
                 caso.filtros.bordero == QLatin1String("0"))
        << "a case without titles compares nothing";
    comparaLeituras(sqlite, pg, "SQLite", "PostgreSQL");
    comparaLeituras(sqlite, executa(*bases_, Motor::SQLite, caso, textoReferencia),
                    "SQLite composed", "SQLite reference");
    comparaLeituras(pg, executa(*bases_, Motor::PostgreSQL, caso, textoReferencia),
                    "PostgreSQL composed", "PostgreSQL reference");
}

std::string nomeCaso(const testing::TestParamInfo<Caso>& info) {
    return info.param.nome;
}

INSTANTIATE_TEST_SUITE_P(SemFiltros, MotoresTest, testing::ValuesIn(casosSemFiltros()), nomeCaso);
INSTANTIATE_TEST_SUITE_P(ComFiltros, MotoresTest, testing::ValuesIn(casosComFiltros()), nomeCaso);

} // namespace
