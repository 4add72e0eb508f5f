// The whole receivables report without windows, from the filter values to the last page laid out,
// on demo databases: for each grouping (client, due date, agent, collection type) and layout family
// (full, simple), one run as the report window makes it (TConsultasRelatorio::PreparaSelecao, the
// layout, report::generate with the band events wired to the database by TExecucaoRelatorio), its
// time and peak resident memory; beside it the phases measured alone: the titles query read to its
// last row, the per-group summaries of every group footer, the abatement lines of every title with
// an abatement, the general summary with the quotations (after the per-group summaries, from their
// sums where they hold it, as the run prints it), and the engine's generation of the same
// layout from the titles rows held in memory with its sub-reports empty. The figure to watch is the
// whole run against titles query + generation alone.
//
//   bench_relatorio_receber [--titles N[,N...]] [--folder DIR] [--groupings G[,G...]]
//                           [--layouts full,simple] [--per-group-sample K]
//                           [--server postgresql://USER@HOST:PORT/DB] [--ageing]
//
// --ageing also makes each whole run with the ageing summary on (default limits), both runs
// twice, alternated, and prints the faster of each pair and the summary's share of the run.
// Filters: "Todos", pre-dated cheques on, index summaries and abatement lines on, the period
// spanning every date of the data (as bench_titulos_receber). N defaults to CORVANTA_BENCH_TITLES
// or "10000,100000"; DIR to the build's bench-data folder, where the demo databases are made on
// first use and kept (titulos-receber-N.db, shared with bench_titulos_receber); G is 0 client, 1
// due date, 2 agent, 3 collection type (default all). --per-group-sample K also times the first K
// group footers with one per-group summary query each (AbreResumoQuebra) and extrapolates to every
// group: what the run would cost with a query per footer. --server runs the same on a PostgreSQL
// server, in the demo databases titulos_receber_N that bench_titulos_receber makes there (made on
// first use; the server user, a superuser, gives its password in CORVANTA_PG_PASSWORD).
//
// Each run and each set of phases runs in a child process of its own, so that the peak resident
// memory (getrusage, ru_maxrss) is that run's. The demo users' password is CORVANTA_DB_PASSWORD
// when set, else a generated one; the bench logs in as a user of its own whose password lives only
// for the bench and reaches the children through their environment
// (CORVANTA_BENCH_RELATORIO_SENHA; set it beforehand to run a child alone, e.g. under perf:
// bench_relatorio_receber --child-whole --db FILE --grouping G --layout full).
#include "BaseServidor.h"

#include <hostdb/DemoData.h>
#include <hostdb/HostDb.h>
#include <hostdb/PgHostDb.h>
#include <hostdb/Session.h>

#include "report/Generator.h"
#include "report/MemoryDataSource.h"
#include "report/Report.h"
#include "reports/receivables/ConsultasRelatorio.h"
#include "reports/receivables/ExecucaoRelatorio.h"
#include "reports/receivables/FonteResumoGeral.h"
#include "reports/receivables/LayoutsRelatorio.h"
#include "session/LibraryError.h"
#include "session/db/Connection.h"
#include "session/db/DatabaseError.h"
#include "session/db/Query.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <sys/resource.h>

namespace {

const QDate kAncora(2024, 6, 30);
const QString kUsuario = QStringLiteral("BENCH_RELATORIO");
const char* const kSenhaAmbiente = "CORVANTA_BENCH_RELATORIO_SENHA";
const char* const kNomesQuebra[] = {"client", "due date", "agent", "collection"};

using Relogio = std::chrono::steady_clock;

double msDesde(Relogio::time_point inicio) {
    return std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count();
}

double picoMiB() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return static_cast<double>(uso.ru_maxrss) / 1024.0; // KiB on Linux
}

FiltrosRelatorio filtrosDoBench(int quebra) {
    FiltrosRelatorio f;
    f.dataInicial = kAncora.addYears(-20);
    f.dataFinal = kAncora.addYears(20);
    f.dataBase = kAncora;
    f.situacao = 2; // Todos
    f.chequesPreDatados = true;
    f.usuarioRestrito = false; // the bench user sees every region
    f.quebra = quebra;
    return f;
}

// Whether the runs of this process print the ageing summary (--ageing).
bool faixasDoBench = false;

OpcoesLayouts opcoesDoBench() {
    OpcoesLayouts opcoes;
    opcoes.situacao = 2;
    opcoes.resumoFaixas = faixasDoBench;
    opcoes.origens = {true, false, true, true, true, false};
    return opcoes;
}

TipoLayout tipoDe(const QString& nome) {
    return nome == QLatin1String("simple") ? TipoLayout::Simples : TipoLayout::Completo;
}

// A child's figures, one "name=value" per word on a line starting with "RESULT".
void imprimeResultado(const std::map<QString, double>& valores) {
    QStringList palavras{QStringLiteral("RESULT")};
    for (const auto& [nome, valor] : valores) {
        palavras << QStringLiteral("%1=%2").arg(nome).arg(valor, 0, 'f', 1);
    }
    std::printf("%s\n", qPrintable(palavras.join(u' ')));
    std::fflush(stdout);
}

// A logged-in session, on a file or a server, on the connection the report's queries use.
class Sessao {
public:
    explicit Sessao(const QString& endereco)
        : sessao_(endereco, kUsuario, qEnvironmentVariable(kSenhaAmbiente), 1)
        , conexao_(QStringLiteral("Data_Base"), sessao_.libraryDriver()) {
        conexao_.adoptHandle(sessao_.handle());
    }
    ~Sessao() { conexao_.close(); }
    Sessao(const Sessao&) = delete;
    Sessao& operator=(const Sessao&) = delete;

private:
    hostdb::Session sessao_;
    db::Connection conexao_;
};

// Child: the run as the report window makes it.
int executaInteira(const QString& arquivo, int quebra, TipoLayout tipo) {
    Sessao sessao(arquivo);
    TConsultasRelatorio consultas;
    TExecucaoRelatorio execucao(consultas);
    const auto inicio = Relogio::now();
    consultas.PreparaSelecao(filtrosDoBench(quebra));
    const double preparo = msDesde(inicio);
    if (execucao.EscolheLayout(opcoesDoBench(), quebra) == nullptr) {
        std::fprintf(stderr, "bench_relatorio_receber: no row\n");
        return 1;
    }
    report::Report& layout = execucao.layouts().layout(tipo, static_cast<QuebraRelatorio>(quebra));
    const report::GenerationResult resultado = report::generate(layout);
    const double total = msDesde(inicio);
    imprimeResultado({{QStringLiteral("whole"), total},
                      {QStringLiteral("whole_prepare"), preparo},
                      {QStringLiteral("whole_generate"), total - preparo},
                      {QStringLiteral("pages"), resultado.document->pageCount()},
                      {QStringLiteral("peak"), picoMiB()}});
    return 0;
}

// The columns of an open query.
QStringList colunas(const db::Query& query) {
    QStringList nomes;
    for (int i = 0; i < query.fieldCount(); ++i) {
        nomes << query.fieldName(i);
    }
    return nomes;
}

qint64 leTudo(db::Query& query) {
    qint64 linhas = 0;
    for (; !query.eof(); query.next()) {
        for (int i = 0; i < query.fieldCount(); ++i) {
            (void)query.field(i).value();
        }
        ++linhas;
    }
    return linhas;
}

// Child: each phase of a run alone.
int executaFases(const QString& arquivo, int quebra, TipoLayout tipo, int amostraPorGrupo) {
    Sessao sessao(arquivo);
    TConsultasRelatorio consultas;
    std::map<QString, double> valores;

    // The titles query, every column of every row, kept for the generation alone.
    auto inicio = Relogio::now();
    consultas.PreparaSelecao(filtrosDoBench(quebra));
    const QStringList colunasTitulos = colunas(consultas.Q_Relatorio);
    QList<QVariantList> titulos;
    for (; !consultas.Q_Relatorio.eof(); consultas.Q_Relatorio.next()) {
        QVariantList linha;
        linha.reserve(colunasTitulos.size());
        for (int i = 0; i < colunasTitulos.size(); ++i) {
            linha << consultas.Q_Relatorio.field(i).value();
        }
        titulos << linha;
    }
    valores[QStringLiteral("titles")] = msDesde(inicio);
    valores[QStringLiteral("rows")] = static_cast<double>(titulos.size());
    const auto coluna = [&colunasTitulos](const char* nome) {
        return colunasTitulos.indexOf(QString::fromLatin1(nome), 0);
    };
    const auto leitor = [&colunasTitulos](const QVariantList& linha) -> LeitorLinha {
        return [&colunasTitulos, &linha](const QString& nome) {
            return linha.value(colunasTitulos.indexOf(nome));
        };
    };

    // The abatement lines: every title whose rows carry an abatement, as the title footer asks.
    inicio = Relogio::now();
    int titulosComAbatimento = 0;
    QStringList colunasAbatimento{
        QStringLiteral("TIPO_DOC"),        QStringLiteral("TIPO"),
        QStringLiteral("TIPO_LIQUIDACAO"), QStringLiteral("SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("ABATIMENTO"),      QStringLiteral("OBSERVACAO")};
    {
        const int chave = coluna("SEQUENCIAL_TITULO_RECEBER");
        const int abatimento = coluna("ABATIMENTO");
        for (qsizetype i = 0; i < titulos.size();) {
            qsizetype fim = i;
            double maior = 0;
            for (; fim < titulos.size() && titulos.at(fim).at(chave) == titulos.at(i).at(chave);
                 ++fim) {
                maior = std::max(maior, titulos.at(fim).at(abatimento).toDouble());
            }
            if (maior > 0) {
                consultas.linhaAtual = leitor(titulos.at(fim - 1));
                consultas.Q_Abatimento.close();
                consultas.Q_Abatimento.open();
                leTudo(consultas.Q_Abatimento);
                colunasAbatimento = colunas(consultas.Q_Abatimento);
                consultas.Q_Abatimento.close();
                ++titulosComAbatimento;
            }
            i = fim;
        }
    }
    valores[QStringLiteral("abatement")] = msDesde(inicio);
    valores[QStringLiteral("abated_titles")] = titulosComAbatimento;

    QStringList colunasGeral = TConsultasRelatorio::ColunasResumoQuebra();
    QStringList colunasCotacoes{QStringLiteral("INDICE"), QStringLiteral("DATA"),
                                QStringLiteral("VALOR")};
    if (tipo == TipoLayout::Completo) {
        // The rows that close each group: the layouts break on the cost object, then on the
        // grouping's column.
        static const char* const colunaGrupo[] = {"SACADO", "DATA_VENCIMENTO", "REPRESENTANTE",
                                                  "ID_ESPECIE_COBRANCA"};
        const int objeto = coluna("COD_OBJ_CUSTO");
        const int grupo = coluna(colunaGrupo[quebra]);
        std::vector<qsizetype> fechamentos;
        for (qsizetype i = 0; i < titulos.size(); ++i) {
            const bool ultima = i + 1 == titulos.size() ||
                                titulos.at(i + 1).at(objeto) != titulos.at(i).at(objeto) ||
                                titulos.at(i + 1).at(grupo) != titulos.at(i).at(grupo);
            if (ultima) {
                fechamentos.push_back(i);
            }
        }
        valores[QStringLiteral("groups")] = static_cast<double>(fechamentos.size());

        inicio = Relogio::now();
        qint64 linhasResumo = 0;
        for (const qsizetype i : fechamentos) {
            linhasResumo += consultas.LinhasResumoQuebra(leitor(titulos.at(i))).size();
        }
        valores[QStringLiteral("summaries")] = msDesde(inicio);
        valores[QStringLiteral("summary_rows")] = static_cast<double>(linhasResumo);

        // The general summary as the run prints it after the groups (their sums, or its own
        // query where they do not hold it), and the quotations, once.
        inicio = Relogio::now();
        FonteResumoGeral geral(consultas);
        geral.open();
        for (geral.first(); !geral.eof(); geral.next()) {
            for (int i = 0; i < geral.fieldNames().size(); ++i) {
                (void)geral.value(i);
            }
        }
        colunasGeral = geral.fieldNames();
        geral.close();
        consultas.AbreCotacaoIndices();
        leTudo(consultas.Q_SubRelatorio);
        colunasCotacoes = colunas(consultas.Q_SubRelatorio);
        consultas.Q_SubRelatorio.close();
        valores[QStringLiteral("general")] = msDesde(inicio);

        const int amostra = std::min<int>(amostraPorGrupo, static_cast<int>(fechamentos.size()));
        if (amostra > 0) {
            inicio = Relogio::now();
            for (int g = 0; g < amostra; ++g) {
                consultas.AbreResumoQuebra(leitor(titulos.at(fechamentos.at(g))));
                leTudo(consultas.Q_ResumoRel);
                consultas.Q_ResumoRel.close();
            }
            const double porGrupo = msDesde(inicio) / amostra;
            valores[QStringLiteral("per_group_query")] = porGrupo;
            valores[QStringLiteral("per_group_all")] =
                porGrupo * static_cast<double>(fechamentos.size());
        }
    }

    // The engine alone: the same layout over the titles rows in memory, the sub-reports empty
    // and no database call.
    report::MemoryDataSource fonteTitulos(colunasTitulos, titulos);
    report::MemoryDataSource resumoGrupo(TConsultasRelatorio::ColunasResumoQuebra());
    report::MemoryDataSource resumoGeral(colunasGeral);
    report::MemoryDataSource abatimento(colunasAbatimento);
    report::MemoryDataSource cotacoes(colunasCotacoes);
    LayoutsRelatorio layouts(
        FontesLayouts{&fonteTitulos, &resumoGrupo, &resumoGeral, &abatimento, &cotacoes},
        GanchosLayouts{});
    layouts.opcoes() = opcoesDoBench();
    inicio = Relogio::now();
    const report::GenerationResult gerado =
        report::generate(layouts.layout(tipo, static_cast<QuebraRelatorio>(quebra)));
    valores[QStringLiteral("generation")] = msDesde(inicio);
    valores[QStringLiteral("generation_pages")] = gerado.document->pageCount();
    imprimeResultado(valores);
    return 0;
}

// Parent: runs a child and reads its figures.
std::map<QString, double> filho(const QStringList& argumentos, const QString& senha) {
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QString::fromLatin1(kSenhaAmbiente), senha);
    processo.setProcessEnvironment(ambiente);
    processo.start(QCoreApplication::applicationFilePath(), argumentos);
    processo.waitForFinished(-1);
    const QByteArray erros = processo.readAllStandardError();
    std::map<QString, double> valores;
    for (const QByteArray& linha : processo.readAllStandardOutput().split('\n')) {
        if (!linha.startsWith("RESULT ")) {
            continue;
        }
        for (const QByteArray& palavra : linha.split(' ')) {
            const qsizetype igual = palavra.indexOf('=');
            if (igual > 0) {
                valores[QString::fromLatin1(palavra.left(igual))] =
                    palavra.mid(igual + 1).toDouble();
            }
        }
    }
    if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0 ||
        valores.empty()) {
        std::fprintf(stderr, "%s", erros.constData());
        throw LibraryError(QStringLiteral("child %1 failed").arg(argumentos.join(u' ')));
    }
    return valores;
}

hostdb::DemoOptions opcoesDemo(int titulos) {
    hostdb::DemoOptions opcoes;
    opcoes.titles = titulos;
    opcoes.anchor = kAncora;
    opcoes.password = qEnvironmentVariableIsSet("CORVANTA_DB_PASSWORD")
                          ? qEnvironmentVariable("CORVANTA_DB_PASSWORD")
                          : QString::number(QRandomGenerator::system()->generate64(), 36);
    return opcoes;
}

// The demo database on the server, and the bench's login there for as long as this lives.
std::unique_ptr<UsuarioServidor> preparaBancoServidor(const QString& uri, int titulos,
                                                      const QString& senha) {
    const QString senhaServidor = qEnvironmentVariable("CORVANTA_PG_PASSWORD");
    QElapsedTimer criacao;
    criacao.start();
    if (preparaBaseServidor(uri, senhaServidor, opcoesDemo(titulos))) {
        std::printf("created %s (%d titles) in %.1f s\n", qPrintable(hostdb::pg::printableUri(uri)),
                    titulos, criacao.elapsed() / 1000.0);
    }
    return std::make_unique<UsuarioServidor>(uri, senhaServidor, kUsuario, senha);
}

void preparaBanco(const QString& arquivo, int titulos, const QString& senha) {
    if (!QFileInfo::exists(arquivo)) {
        QElapsedTimer criacao;
        criacao.start();
        hostdb::createDemoDatabase(arquivo, opcoesDemo(titulos));
        std::printf("created %s (%d titles) in %.1f s\n", qPrintable(arquivo), titulos,
                    criacao.elapsed() / 1000.0);
    }
    sqlite3* admin = hostdb::openConnection(arquivo);
    hostdb::setUserPassword(admin, kUsuario, senha);
    for (qint64 empresa = 1; empresa <= 5; ++empresa) {
        hostdb::grantCompany(admin, kUsuario, empresa);
    }
    hostdb::closeConnection(admin);
}

// A figure of a child, "-" when it has none: seconds from milliseconds, or as it is.
QString figura(const std::map<QString, double>& v, const char* nome, bool emSegundos = true) {
    const auto it = v.find(QString::fromLatin1(nome));
    if (it == v.end()) {
        return QStringLiteral("-");
    }
    return emSegundos ? QString::number(it->second / 1000.0, 'f', 2)
                      : QString::number(it->second, 'f', 0);
}

void imprimeLinha(const QStringList& celulas) {
    static const int larguras[] = {-10, -6, 7, 7, 7, 7, 7, 6, 7, 7, 6, 7, 6, 7, 9, 8, 8};
    QString linha;
    for (qsizetype i = 0; i < celulas.size(); ++i) {
        linha += QStringLiteral("%1 ").arg(celulas.at(i), larguras[i]);
    }
    std::printf("%s\n", qPrintable(linha.trimmed()));
    std::fflush(stdout);
}

int executaTamanho(const QString& arquivo, int titulos, const QList<int>& quebras,
                   const QStringList& familias, int amostraPorGrupo) {
    // A password given in the children's variable is kept, so that a child can be run alone
    // (under a profiler, say) once the bench has set it.
    const QString senha = qEnvironmentVariableIsSet(kSenhaAmbiente)
                              ? qEnvironmentVariable(kSenhaAmbiente)
                              : QString::number(QRandomGenerator::system()->generate64(), 36);
    std::unique_ptr<UsuarioServidor> usuarioServidor;
    if (hostdb::engineOf(arquivo) == hostdb::Engine::Server) {
        usuarioServidor = preparaBancoServidor(arquivo, titulos, senha);
    } else {
        preparaBanco(arquivo, titulos, senha);
    }
    std::printf("database %s (%d titles)\n", qPrintable(hostdb::printableAddress(arquivo)),
                titulos);
    std::printf("alone (s): titles query read to the end, generation from memory, per-group "
                "summaries of every footer, abatement lines, general summary (from the per-group "
                "sums where they hold it) and quotations\n");
    std::printf("run (s): whole run, of which preparing and opening the titles query; ratio = "
                "whole / (titles + gen); peak resident MiB of the run\n");
    std::printf("1q/grp: per-group query per footer, estimated for every group (s)\n");
    std::printf("w.ageing: whole run with the ageing summary (s); ageing%%: its cost in %% of "
                "the whole run (--ageing only)\n");
    imprimeLinha({"grouping", "layout", "titles", "gen", "summ", "abat", "general", "groups",
                  "whole", "w.query", "ratio", "peakMiB", "pages", "rows", "1q/grp", "w.ageing",
                  "ageing%"});
    for (const int quebra : quebras) {
        for (const QString& familia : familias) {
            const bool completo = familia == QLatin1String("full");
            const QStringList comuns{QStringLiteral("--db"),       arquivo,
                                     QStringLiteral("--grouping"), QString::number(quebra),
                                     QStringLiteral("--layout"),   familia};
            const auto fases = filho(QStringList{QStringLiteral("--child-phases"),
                                                 QStringLiteral("--per-group-sample"),
                                                 QString::number(completo ? amostraPorGrupo : 0)} +
                                         comuns,
                                     senha);
            auto inteira = filho(QStringList{QStringLiteral("--child-whole")} + comuns, senha);
            QString comFaixas = QStringLiteral("-");
            QString parte = QStringLiteral("-");
            if (faixasDoBench) {
                // Alternated, so that a slower moment of the machine does not fall on one side.
                const QStringList argumentos =
                    QStringList{QStringLiteral("--child-whole"), QStringLiteral("--ageing")} +
                    comuns;
                double com = filho(argumentos, senha).at(QStringLiteral("whole"));
                const auto sem =
                    filho(QStringList{QStringLiteral("--child-whole")} + comuns, senha);
                com = std::min(com, filho(argumentos, senha).at(QStringLiteral("whole")));
                if (sem.at(QStringLiteral("whole")) < inteira.at(QStringLiteral("whole")))
                    inteira = sem;
                const double base = inteira.at(QStringLiteral("whole"));
                comFaixas = QString::number(com / 1000.0, 'f', 2);
                parte = QString::number(100.0 * (com - base) / base, 'f', 1);
            }
            const double piso =
                fases.at(QStringLiteral("titles")) + fases.at(QStringLiteral("generation"));
            imprimeLinha(
                {QString::fromLatin1(kNomesQuebra[quebra]), familia, figura(fases, "titles"),
                 figura(fases, "generation"), figura(fases, "summaries"),
                 figura(fases, "abatement"), figura(fases, "general"),
                 figura(fases, "groups", false), figura(inteira, "whole"),
                 figura(inteira, "whole_prepare"),
                 QString::number(inteira.at(QStringLiteral("whole")) / std::max(0.001, piso), 'f',
                                 2),
                 figura(inteira, "peak", false), figura(inteira, "pages", false),
                 figura(fases, "rows", false), figura(fases, "per_group_all"), comFaixas, parte});
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The bench draws no window: without a display it runs offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QString tamanhos = qEnvironmentVariable("CORVANTA_BENCH_TITLES");
    if (tamanhos.isEmpty()) {
        tamanhos = QStringLiteral("10000,100000");
    }
    QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data");
    QList<int> quebras{0, 1, 2, 3};
    QStringList familias{QStringLiteral("full"), QStringLiteral("simple")};
    int amostraPorGrupo = 0;
    enum class Modo { Pai, Inteira, Fases } modo = Modo::Pai;
    QString arquivo;
    QString servidor;
    int quebra = 0;
    QString familia = QStringLiteral("full");
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool valor = i + 1 < args.size();
        if (a == QLatin1String("--ageing")) {
            faixasDoBench = true;
        } else if (a == QLatin1String("--child-whole")) {
            modo = Modo::Inteira;
        } else if (a == QLatin1String("--child-phases")) {
            modo = Modo::Fases;
        } else if (valor && a == QLatin1String("--db")) {
            arquivo = args.at(++i);
        } else if (valor && a == QLatin1String("--grouping")) {
            quebra = args.at(++i).toInt();
        } else if (valor && a == QLatin1String("--layout")) {
            familia = args.at(++i);
        } else if (valor && a == QLatin1String("--titles")) {
            tamanhos = args.at(++i);
        } else if (valor && a == QLatin1String("--folder")) {
            pasta = args.at(++i);
        } else if (valor && a == QLatin1String("--per-group-sample")) {
            amostraPorGrupo = std::max(0, args.at(++i).toInt());
        } else if (valor && a == QLatin1String("--groupings")) {
            quebras.clear();
            for (const QString& g : args.at(++i).split(u',', Qt::SkipEmptyParts)) {
                quebras << std::clamp(g.toInt(), 0, 3);
            }
        } else if (valor && a == QLatin1String("--server")) {
            servidor = args.at(++i);
        } else if (valor && a == QLatin1String("--layouts")) {
            familias = args.at(++i).split(u',', Qt::SkipEmptyParts);
        } else {
            std::fprintf(stderr,
                         "usage: bench_relatorio_receber [--titles N[,N...]] [--folder DIR] "
                         "[--groupings G[,G...]] [--layouts full,simple] "
                         "[--per-group-sample K] [--server postgresql://USER@HOST:PORT/DB] "
                         "[--ageing]\n"
                         "  the server user's password comes from CORVANTA_PG_PASSWORD\n");
            return 2;
        }
    }
    try {
        switch (modo) {
        case Modo::Inteira:
            return executaInteira(arquivo, quebra, tipoDe(familia));
        case Modo::Fases:
            return executaFases(arquivo, quebra, tipoDe(familia), amostraPorGrupo);
        case Modo::Pai:
            break;
        }
        QDir().mkpath(pasta);
        for (const QString& tamanho : tamanhos.split(u',', Qt::SkipEmptyParts)) {
            const int titulos = tamanho.trimmed().toInt();
            if (titulos <= 0) {
                std::fprintf(stderr, "bench_relatorio_receber: bad size %s\n", qPrintable(tamanho));
                return 2;
            }
            executaTamanho(servidor.isEmpty()
                               ? QStringLiteral("%1/titulos-receber-%2.db").arg(pasta).arg(titulos)
                               : uriDaBaseServidor(servidor, titulos),
                           titulos, quebras, familias, amostraPorGrupo);
            std::printf("\n");
        }
    } catch (const db::DatabaseError& e) {
        std::fprintf(stderr, "bench_relatorio_receber: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const hostdb::HostDbError& e) {
        std::fprintf(stderr, "bench_relatorio_receber: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const LibraryError& e) {
        std::fprintf(stderr, "bench_relatorio_receber: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_relatorio_receber: %s\n", e.what());
        return 1;
    }
    return 0;
}
