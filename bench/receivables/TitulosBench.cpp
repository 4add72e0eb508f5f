// The titles query of the receivables report on demo databases: "Todos", pre-dated cheques on, no
// other filter (the period spans every date of the data), prepared and opened as a report run
// does (TConsultasRelatorio::PreparaSelecao) and read to the last row, every column of every row.
// Beside it, a bare query over the same tables and joins (the six branches with their sources and
// their plain conditions) without the package calls, the abatement sub-select and the window
// layers. Prints both times, their ratio, and with --plan the query plans. Each query and its bare
// counterpart run alternately, so that both see the same load on the machine.
//
//   bench_titulos_receber [--titles N[,N...]] [--folder DIR] [--runs R] [--plan]
//                         [--settled-in-month] [--cache-mb M] [--mmap-mb M]
//                         [--server postgresql://USER@HOST:PORT/DB] [--engines E[,E...]]
//                         [--sql-dir DIR] [--summaries]
//
// --summaries also times the summaries of every group of the same run (client grouping, one
// statement read to its end, as the first group footer of a run reads it).
// --settled-in-month adds a run of the settlements of the anchor's month (period relative to
// settlement, "Liquidados"), where the date indexes of the receipt tables matter, beside the bare
// settlement branches selected by settlement date, and their ratio. --cache-mb sets
// the session's page cache (the host database's is 8 MiB) for both queries; --mmap-mb maps that
// much of the database file into memory, where its pages are read without a system call each: how
// much of a large database's time is reading pages past the cache.
// N defaults to CORVANTA_BENCH_TITLES or "10000,100000"; DIR to the build's bench-data folder,
// where the demo databases are made on first use and kept (titulos-receber-N.db); R (runs of
// each query, the best counts) to 3. The demo users' password is CORVANTA_DB_PASSWORD when set,
// else a generated one; the bench logs in as a user of its own whose password lives only for
// the run.
//
// --server runs the same queries on a PostgreSQL server, in demo databases titulos_receber_N made
// there on first use from the same seed and anchor and kept; USER is a superuser, whose password
// comes from CORVANTA_PG_PASSWORD (never from the address). --engines chooses sqlite, postgresql
// or both (default: sqlite, or postgresql when --server is given); with both, each size runs on
// both engines, and a table puts their figures side by side. --sql-dir composes the report's texts
// from a copy of the library's sql folder, to measure a change to the pieces without a rebuild.
#include "BaseServidor.h"
#include "ConsultasCruas.h"
#include "Planos.h"

#include <hostdb/DemoData.h>
#include <hostdb/HostDb.h>
#include <hostdb/PgHostDb.h>
#include <hostdb/Session.h>

#include "reports/receivables/ConsultasRelatorio.h"
#include "reports/receivables/SqlRelatorio.h"
#include "session/LibraryError.h"
#include "session/db/Connection.h"
#include "session/db/DatabaseError.h"
#include "session/db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

const QDate kAncora(2024, 6, 30);

struct Tempo {
    double melhorMs = -1;
    qint64 linhas = 0;
};

// Reads every column of every row, as a report's data pipeline does.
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

template <typename F> Tempo mede(int execucoes, F&& abreELe) {
    Tempo tempo;
    for (int i = 0; i < execucoes; ++i) {
        const auto inicio = std::chrono::steady_clock::now();
        tempo.linhas = abreELe();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio)
                .count();
        if (tempo.melhorMs < 0 || ms < tempo.melhorMs) {
            tempo.melhorMs = ms;
        }
    }
    return tempo;
}

// Times a and b alternately, so that both see the same load on the machine; the best of each.
template <typename A, typename B>
std::pair<Tempo, Tempo> medeLadoALado(int execucoes, A&& a, B&& b) {
    Tempo ta;
    Tempo tb;
    for (int i = 0; i < execucoes; ++i) {
        const Tempo ua = mede(1, a);
        const Tempo ub = mede(1, b);
        if (ta.melhorMs < 0 || ua.melhorMs < ta.melhorMs) {
            ta = ua;
        }
        if (tb.melhorMs < 0 || ub.melhorMs < tb.melhorMs) {
            tb = ub;
        }
    }
    return {ta, tb};
}

void imprimeTempo(const char* nome, const Tempo& t) {
    std::printf("%-27s %10.1f ms  %8lld rows  (%.1f us/row)\n", nome, t.melhorMs,
                static_cast<long long>(t.linhas),
                t.melhorMs * 1000 / std::max<qint64>(1, t.linhas));
}

double razao(const Tempo& consulta, const Tempo& nua) {
    return consulta.melhorMs / std::max(0.001, nua.melhorMs);
}

FiltrosRelatorio filtrosDoBench() {
    FiltrosRelatorio f;
    f.dataInicial = kAncora.addYears(-20);
    f.dataFinal = kAncora.addYears(20);
    f.dataBase = kAncora;
    f.situacao = 2; // Todos
    f.chequesPreDatados = true;
    f.usuarioRestrito = false; // the bench user sees every region
    return f;
}

enum class Motor { SQLite, PostgreSQL };

const char* nomeMotor(Motor motor) {
    return motor == Motor::SQLite ? "SQLite" : "PostgreSQL";
}

struct Opcoes {
    QString pasta;
    QString servidor;
    QString senhaServidor;
    QString senhaDemo;
    int execucoes = 3;
    bool plano = false;
    bool liquidacoesDoMes = false;
    bool resumos = false;
    int cacheMb = 0;
    int mmapMb = -1;
    QString pastaSql;
};

// The report's texts composed from the files of `pasta` (a copy of the library's sql folder) in
// place of the built-in ones, so that a change to a piece is measured without a rebuild.
TConsultasRelatorio::FonteTextos fonteTextos(const QString& pasta) {
    if (pasta.isEmpty()) {
        return TextoSql;
    }
    return [pasta](const QString& nome) {
        return ComporTextoSql(nome, [&pasta](const QString& arquivo) {
            QFile f(pasta + u'/' + arquivo + QStringLiteral(".sql"));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        });
    };
}

struct Medidas {
    Tempo relatorio;
    Tempo nua;
    Tempo soPassos;
    Tempo baixas;
    Tempo baixasNuas;
    Tempo resumos;
};

// Prints the plan of a query under a title (see Planos.h).
using ImprimePlano = std::function<void(const QString&, const db::Query&)>;

// Measures the queries on the library's connection "Data_Base", printing the figures as they come.
Medidas medeConsultas(const QString& banco, int titulos, const Opcoes& o,
                      const ImprimePlano& imprimePlano) {
    Medidas m;
    TConsultasRelatorio consultas(fonteTextos(o.pastaSql));
    const FiltrosRelatorio f = filtrosDoBench();

    // The titles query with `filtros` beside the bare text `sql` over the same period.
    db::Query crua(QStringLiteral("Data_Base"));
    const auto medeComCrua = [&](const char* sql, const FiltrosRelatorio& filtros) {
        crua.close();
        crua.setSqlText(QString::fromUtf8(sql));
        crua.param(QStringLiteral("DATA_BASE")).setDate(filtros.dataBase);
        crua.param(QStringLiteral("DATA_INICIAL")).setDate(filtros.dataInicial);
        crua.param(QStringLiteral("DATA_FINAL")).setDate(filtros.dataFinal);
        return medeLadoALado(
            o.execucoes,
            [&] {
                consultas.PreparaSelecao(filtros);
                return leTudo(consultas.Q_Relatorio);
            },
            [&] {
                crua.close();
                crua.open();
                return leTudo(crua);
            });
    };

    std::tie(m.relatorio, m.nua) = medeComCrua(kConsultaCrua, f);

    // One more run that steps through the rows without reading a column: how much of the time the
    // reading of the 56 columns through the database layer takes.
    m.soPassos = mede(1, [&] {
        consultas.PreparaSelecao(f);
        qint64 linhas = 0;
        for (; !consultas.Q_Relatorio.eof(); consultas.Q_Relatorio.next()) {
            ++linhas;
        }
        return linhas;
    });

    std::printf("database                    %s (%d titles)\n", qPrintable(banco), titulos);
    imprimeTempo("titles query", m.relatorio);
    std::printf("  rows stepped only         %10.1f ms  (columns not read; one run)\n",
                m.soPassos.melhorMs);
    imprimeTempo("bare query, same joins", m.nua);
    if (o.plano) {
        imprimePlano(QStringLiteral("titles query (Q_Titulo_Cheque, prepared)"),
                     consultas.Q_Relatorio);
        imprimePlano(QStringLiteral("bare query"), crua);
    }
    if (o.liquidacoesDoMes) {
        // The settlements of the anchor's month: where the receipt tables' date indexes matter
        // (branches RT, RC and RF search by R.DATA).
        FiltrosRelatorio mes = f;
        mes.periodo = 1;
        mes.situacao = 1;
        mes.dataInicial = QDate(kAncora.year(), kAncora.month(), 1);
        mes.dataFinal = kAncora;
        std::tie(m.baixas, m.baixasNuas) = medeComCrua(kLiquidacoesCruas, mes);
        imprimeTempo("settled in the month", m.baixas);
        imprimeTempo("bare settlements, same joins", m.baixasNuas);
        if (o.plano) {
            imprimePlano(QStringLiteral("titles query, settled in the month"),
                         consultas.Q_Relatorio);
            imprimePlano(QStringLiteral("bare settlements of the month"), crua);
        }
    }
    if (o.resumos) {
        // Prepared outside the clock: opening the titles query computes its sorts.
        for (int i = 0; i < o.execucoes; ++i) {
            consultas.PreparaSelecao(f);
            consultas.Q_Relatorio.close();
            const Tempo t = mede(1, [&] {
                const auto grupo = [](const QString& coluna) {
                    return coluna == QLatin1String("COD_OBJ_CUSTO") ? QVariant(0.1) : QVariant(1);
                };
                (void)consultas.LinhasResumoQuebra(grupo);
                return qint64{0};
            });
            if (m.resumos.melhorMs < 0 || t.melhorMs < m.resumos.melhorMs) {
                m.resumos = t;
            }
        }
        std::printf("summaries of every group    %10.1f ms  (one statement)\n", m.resumos.melhorMs);
    }
    std::printf("ratio titles / bare         %10.1f\n", razao(m.relatorio, m.nua));
    if (o.liquidacoesDoMes) {
        std::printf("ratio settled / bare        %10.1f\n", razao(m.baixas, m.baixasNuas));
    }
    return m;
}

QString senhaDaExecucao() {
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

hostdb::DemoOptions opcoesDemo(int titulos, const Opcoes& o) {
    hostdb::DemoOptions opcoes;
    opcoes.titles = titulos;
    opcoes.anchor = kAncora;
    opcoes.password = o.senhaDemo;
    return opcoes;
}

Medidas executaSqlite(int titulos, const Opcoes& o) {
    const QString arquivo = QStringLiteral("%1/titulos-receber-%2.db").arg(o.pasta).arg(titulos);
    if (!QFileInfo::exists(arquivo)) {
        QElapsedTimer criacao;
        criacao.start();
        hostdb::createDemoDatabase(arquivo, opcoesDemo(titulos, o));
        std::printf("created %s (%d titles) in %.1f s\n", qPrintable(arquivo), titulos,
                    criacao.elapsed() / 1000.0);
    }
    const QString senha = senhaDaExecucao();
    sqlite3* admin = hostdb::openConnection(arquivo);
    hostdb::setUserPassword(admin, QStringLiteral("BENCH_TITULOS"), senha);
    for (qint64 empresa = 1; empresa <= 5; ++empresa) {
        hostdb::grantCompany(admin, QStringLiteral("BENCH_TITULOS"), empresa);
    }
    hostdb::closeConnection(admin);

    hostdb::Session sessao(arquivo, QStringLiteral("BENCH_TITULOS"), senha, 1);
    auto* handle = static_cast<sqlite3*>(sessao.handle());
    if (o.cacheMb > 0) {
        // The host's page cache (SQLite's default is 2 MB): the package routines look up each
        // title's receipts and instructions, and a cache that holds the tables saves the reads.
        hostdb::exec(handle, QStringLiteral("PRAGMA cache_size = -%1").arg(o.cacheMb * 1024));
    }
    if (o.mmapMb >= 0) {
        hostdb::exec(handle, QStringLiteral("PRAGMA mmap_size = %1").arg(qint64(o.mmapMb) << 20));
    }
    db::Connection conexao(QStringLiteral("Data_Base"), sessao.libraryDriver());
    conexao.adoptHandle(handle);
    return medeConsultas(arquivo, titulos, o, [&](const QString& titulo, const db::Query& q) {
        imprimePlanoSqlite(handle, titulo, q.sqlText());
    });
}

Medidas executaServidor(int titulos, const Opcoes& o) {
    const QString uri = uriDaBaseServidor(o.servidor, titulos);
    QElapsedTimer criacao;
    criacao.start();
    if (preparaBaseServidor(uri, o.senhaServidor, opcoesDemo(titulos, o))) {
        std::printf("created %s (%d titles) in %.1f s\n", qPrintable(hostdb::pg::printableUri(uri)),
                    titulos, criacao.elapsed() / 1000.0);
    }
    const QString senha = senhaDaExecucao();
    const UsuarioServidor usuario(uri, o.senhaServidor, QStringLiteral("BENCH_TITULOS"), senha);
    hostdb::Session sessao(uri, QStringLiteral("BENCH_TITULOS"), senha, 1);
    db::Connection conexao(QStringLiteral("Data_Base"), sessao.libraryDriver());
    conexao.adoptHandle(sessao.handle());
    return medeConsultas(hostdb::pg::printableUri(uri), titulos, o, imprimePlanoServidor);
}

// The figures of one size on every engine, one column per engine.
void imprimeLadoALado(int titulos, const std::vector<std::pair<Motor, Medidas>>& medidas,
                      bool liquidacoesDoMes) {
    std::printf("%-30s", qPrintable(QStringLiteral("%1 titles").arg(titulos)));
    for (const auto& [motor, m] : medidas) {
        std::printf(" %12s", nomeMotor(motor));
    }
    std::printf("\n");
    const auto linha = [&](const char* nome, auto valor) {
        std::printf("%-30s", nome);
        for (const auto& [motor, m] : medidas) {
            std::printf(" %12.1f", valor(m));
        }
        std::printf("\n");
    };
    linha("titles query (ms)", [](const Medidas& m) { return m.relatorio.melhorMs; });
    linha("bare query, same joins (ms)", [](const Medidas& m) { return m.nua.melhorMs; });
    linha("ratio titles / bare", [](const Medidas& m) { return razao(m.relatorio, m.nua); });
    if (liquidacoesDoMes) {
        linha("settled in the month (ms)", [](const Medidas& m) { return m.baixas.melhorMs; });
        linha("bare settlements (ms)", [](const Medidas& m) { return m.baixasNuas.melhorMs; });
        linha("ratio settled / bare",
              [](const Medidas& m) { return razao(m.baixas, m.baixasNuas); });
    }
}

int uso() {
    std::fprintf(stderr,
                 "usage: bench_titulos_receber [--titles N[,N...]] [--folder DIR] [--runs R] "
                 "[--plan] [--settled-in-month] [--summaries] [--cache-mb M] [--mmap-mb M] "
                 "[--server postgresql://USER@HOST:PORT/DB] [--engines sqlite,postgresql] "
                 "[--sql-dir DIR]\n"
                 "  the server user's password comes from CORVANTA_PG_PASSWORD\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A run on a server takes minutes: each line as it comes, also into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QString tamanhos = qEnvironmentVariable("CORVANTA_BENCH_TITLES");
    if (tamanhos.isEmpty()) {
        tamanhos = QStringLiteral("10000,100000");
    }
    Opcoes o;
    o.pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data");
    QString motores;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--plan")) {
            o.plano = true;
        } else if (a == QLatin1String("--settled-in-month")) {
            o.liquidacoesDoMes = true;
        } else if (a == QLatin1String("--summaries")) {
            o.resumos = true;
        } else if (i + 1 < args.size() && a == QLatin1String("--titles")) {
            tamanhos = args.at(++i);
        } else if (i + 1 < args.size() && a == QLatin1String("--folder")) {
            o.pasta = args.at(++i);
        } else if (i + 1 < args.size() && a == QLatin1String("--cache-mb")) {
            o.cacheMb = std::max(0, args.at(++i).toInt());
        } else if (i + 1 < args.size() && a == QLatin1String("--mmap-mb")) {
            o.mmapMb = std::max(0, args.at(++i).toInt());
        } else if (i + 1 < args.size() && a == QLatin1String("--runs")) {
            o.execucoes = std::max(1, args.at(++i).toInt());
        } else if (i + 1 < args.size() && a == QLatin1String("--server")) {
            o.servidor = args.at(++i);
        } else if (i + 1 < args.size() && a == QLatin1String("--sql-dir")) {
            o.pastaSql = args.at(++i);
        } else if (i + 1 < args.size() && a == QLatin1String("--engines")) {
            motores = args.at(++i);
        } else {
            return uso();
        }
    }
    if (motores.isEmpty()) {
        motores = o.servidor.isEmpty() ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
    }
    std::vector<Motor> escolhidos;
    for (const QString& nome : motores.split(u',', Qt::SkipEmptyParts)) {
        const QString motor = nome.trimmed().toLower();
        if (motor == QLatin1String("sqlite")) {
            escolhidos.push_back(Motor::SQLite);
        } else if (motor == QLatin1String("postgresql")) {
            escolhidos.push_back(Motor::PostgreSQL);
        } else {
            std::fprintf(stderr, "bench_titulos_receber: unknown engine %s\n", qPrintable(nome));
            return uso();
        }
    }
    const bool noServidor =
        std::find(escolhidos.begin(), escolhidos.end(), Motor::PostgreSQL) != escolhidos.end();
    if (noServidor) {
        if (!hostdb::pg::isServerUri(o.servidor)) {
            std::fprintf(stderr, "bench_titulos_receber: postgresql needs --server "
                                 "postgresql://USER@HOST:PORT/DB\n");
            return 2;
        }
        // An address with a password would show it to everyone who lists the processes.
        if (!QUrl(o.servidor).password().isEmpty()) {
            std::fprintf(stderr, "bench_titulos_receber: give the server's password in "
                                 "CORVANTA_PG_PASSWORD, not in the address\n");
            return 2;
        }
        o.senhaServidor = qEnvironmentVariable("CORVANTA_PG_PASSWORD");
    }
    o.senhaDemo = qEnvironmentVariableIsSet("CORVANTA_DB_PASSWORD")
                      ? qEnvironmentVariable("CORVANTA_DB_PASSWORD")
                      : senhaDaExecucao();
    QDir().mkpath(o.pasta);
    try {
        for (const QString& tamanho : tamanhos.split(u',', Qt::SkipEmptyParts)) {
            const int titulos = tamanho.trimmed().toInt();
            if (titulos <= 0) {
                std::fprintf(stderr, "bench_titulos_receber: bad size %s\n", qPrintable(tamanho));
                return 2;
            }
            std::vector<std::pair<Motor, Medidas>> medidas;
            for (const Motor motor : escolhidos) {
                medidas.emplace_back(motor, motor == Motor::SQLite ? executaSqlite(titulos, o)
                                                                   : executaServidor(titulos, o));
                std::printf("\n");
            }
            if (medidas.size() > 1) {
                imprimeLadoALado(titulos, medidas, o.liquidacoesDoMes);
                std::printf("\n");
            }
        }
    } catch (const db::DatabaseError& e) {
        std::fprintf(stderr, "bench_titulos_receber: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const hostdb::HostDbError& e) {
        std::fprintf(stderr, "bench_titulos_receber: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const LibraryError& e) {
        std::fprintf(stderr, "bench_titulos_receber: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
