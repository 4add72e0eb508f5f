// corvanta-report: the receivables report without windows. Logs in to a host database (an
// embedded file or a database on a PostgreSQL server), sets the company, prepares the report from
// the filter options exactly as the window does and writes it as PDF, XLSX or CSV.
//
// Exit status: 0 written; 1 a failure (database, file, time limit); 2 a refused option or filter
// value, with the panel's message; 3 nothing to print; 4 the mail of --enviar-para was not sent
// (EnvioLote). The files are written together or not at all (SaidasLote).
#include "BarraProgresso.h"
#include "ConferenciaLinha.h"
#include "EnvioLote.h"
#include "ExecucaoLote.h"
#include "GravacaoLote.h"
#include "LimpezaSinais.h"
#include "OpcoesLinha.h"
#include "PrazoLote.h"
#include "SaidasLote.h"
#include "TextosSql.h"

#include "export/CsvExport.h"
#include "export/OutputFile.h"
#include "export/XlsxExport.h"
#include "hostdb/HostDb.h"
#include "hostdb/Session.h"
#include "i18n/LangDispatcher.h"
#include "report/Generator.h"
#include "report/PdfOutput.h"
#include "report/ReportError.h"
#include "reports/receivables/ConferenciaFiltros.h"
#include "reports/receivables/ExportacaoRelatorio.h"
#include "session/db/Connection.h"
#include "session/db/DatabaseError.h"
#include "session/db/Query.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

void erro(const QString& texto) {
    std::fprintf(stderr, "corvanta-report: %s\n", texto.toUtf8().constData());
}

// The password is a setting: the environment, else, for a file, the file ./run keeps beside it
// (FILE.password, readable by its owner only), for a server libpq's own (its password file).
// Never an option: other users see command lines.
QString senha(const QString& banco) {
    const QString ambiente = qEnvironmentVariable("CORVANTA_DB_PASSWORD");
    if (!ambiente.isEmpty() || hostdb::engineOf(banco) == hostdb::Engine::Server)
        return ambiente;
    QFile arquivo(banco + QStringLiteral(".password"));
    if (arquivo.open(QIODevice::ReadOnly))
        return QString::fromUtf8(arquivo.readAll()).trimmed();
    return {};
}

} // namespace

int main(int argc, char* argv[]) {
    // Pages are laid out with real font metrics, which need a GUI platform but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("corvanta-report"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Relatório Títulos Receber Geral sem janelas. A senha do usuário vem de "
                       "CORVANTA_DB_PASSWORD ou, para um arquivo, do arquivo ARQUIVO.password ao "
                       "lado dele; num servidor, sem ela, do arquivo de senhas da libpq "
                       "(PGPASSFILE ou ~/.pgpass)."));
    parser.addHelpOption();
    const QCommandLineOption bancoOpcao(
        QStringLiteral("db"),
        QStringLiteral(
            "Arquivo do banco de dados, ou postgresql://[usuario@]servidor[:porta]/banco"
            "[?ajuste=valor&...] de um banco num servidor PostgreSQL, com qualquer ajuste da "
            "libpq (sslmode=verify-full&sslrootcert=ARQUIVO, postgresql:///?service=NOME)."),
        QStringLiteral("arquivo|uri"), QStringLiteral("demo/demo.db"));
    const QCommandLineOption usuarioOpcao(QStringLiteral("usuario"),
                                          QStringLiteral("Usuário do banco. Padrão: GERENTE."),
                                          QStringLiteral("usuario"), QStringLiteral("GERENTE"));
    const QCommandLineOption empresaOpcao(QStringLiteral("empresa"),
                                          QStringLiteral("Empresa da sessão. Padrão: 1."),
                                          QStringLiteral("codigo"), QStringLiteral("1"));
    const QString umArquivo = QStringLiteral("arquivo|-");
    const QCommandLineOption pdfOpcao(
        QStringLiteral("pdf"), QStringLiteral("Grava o PDF (\"-\": na saída padrão)."), umArquivo);
    const QCommandLineOption xlsxOpcao(QStringLiteral("xlsx"),
                                       QStringLiteral("Grava a planilha (\"-\": na saída padrão)."),
                                       umArquivo);
    const QCommandLineOption csvOpcao(
        QStringLiteral("csv"), QStringLiteral("Grava o CSV (\"-\": na saída padrão)."), umArquivo);
    const QCommandLineOption tempoOpcao(
        QStringLiteral("tempo-limite"),
        QStringLiteral("Encerra a execução, sem gravar nada, depois de tantos segundos. Padrão: "
                       "sem limite."),
        QStringLiteral("segundos"));
    parser.addOptions({bancoOpcao, usuarioOpcao, empresaOpcao});
    DeclaraOpcoesFiltro(parser);
    const QCommandLineOption sqlOpcao(
        QStringLiteral("sql"),
        QStringLiteral("Mostra os textos SQL que a execução enviaria ao banco, com os parâmetros, "
                       "sem executar o relatório nem gravar arquivos."));
    parser.addOptions({pdfOpcao, xlsxOpcao, csvOpcao, tempoOpcao, sqlOpcao});
    DeclaraOpcaoLingua(parser);
    EnvioLote::DeclaraOpcoes(parser);
    parser.process(app);

    // A reader that goes away (`--pdf - | head`) is a failed write, not the end of the process.
    std::signal(SIGPIPE, SIG_IGN);
    limpeza::InstalaSinais();

    QList<SaidasLote::Saida> pedidas;
    for (const QCommandLineOption* opcao : {&pdfOpcao, &xlsxOpcao, &csvOpcao}) {
        if (parser.isSet(*opcao))
            pedidas.append({opcao->names().front(), parser.value(*opcao)});
    }
    FiltrosRelatorio filtros;
    OpcoesLayouts opcoes;
    int lingua = i18n::Portuguese;
    int segundos = 0;
    EnvioLote envio;
    bool ok = false;
    const qint64 empresa = parser.value(empresaOpcao).toLongLong(&ok);
    try {
        ConfereLinha(parser, QCoreApplication::arguments());
        if (pedidas.isEmpty() && !parser.isSet(sqlOpcao))
            throw OpcaoInvalida(QStringLiteral("indique --pdf, --xlsx, --csv ou --sql."));
        if (!pedidas.isEmpty() && parser.isSet(sqlOpcao))
            throw OpcaoInvalida(QStringLiteral("--sql não grava arquivos: deixe de fora --pdf, "
                                               "--xlsx e --csv."));
        if (!ok)
            throw OpcaoInvalida(QStringLiteral("--empresa: \"%1\" não é um código numérico.")
                                    .arg(parser.value(empresaOpcao)));
        lingua = LeLingua(parser);
        filtros = LeFiltros(parser, lingua);
        opcoes = LeOpcoesLayouts(parser, filtros);
        segundos = PrazoLote::LeSegundos(parser);
        envio.Le(parser, pedidas, parser.isSet(sqlOpcao));
    } catch (const OpcaoInvalida& e) {
        erro(QString::fromUtf8(e.what()));
        return 2;
    }

    const QString banco = parser.value(bancoOpcao);
    const QString senhaUsuario = senha(banco);
    if (senhaUsuario.isEmpty() && hostdb::engineOf(banco) == hostdb::Engine::Embedded) {
        erro(QStringLiteral("defina CORVANTA_DB_PASSWORD com a senha do usuário do banco."));
        return 1;
    }
    if (hostdb::engineOf(banco) == hostdb::Engine::Embedded && !QFileInfo::exists(banco)) {
        erro(QStringLiteral("o banco \"%1\" não existe.").arg(banco));
        return 1;
    }
    if (envio.pedido()) {
        try {
            envio.ConfereServidor();
        } catch (const FalhaEnvio& e) {
            erro(QStringLiteral("e-mail: %1").arg(e.mensagem()));
            return kStatusEmailNaoEnviado;
        }
    }

    const bool noServidor = hostdb::engineOf(banco) == hostdb::Engine::Server;
    std::unique_ptr<SaidasLote> saidas;
    try {
        saidas = std::make_unique<SaidasLote>(pedidas, noServidor ? QString() : banco);
    } catch (const OpcaoInvalida& e) {
        erro(QString::fromUtf8(e.what()));
        return 2;
    } catch (const tableexport::ExportError& e) {
        erro(e.message());
        return 1;
    }

    const PrazoLote prazo(segundos);
    std::unique_ptr<hostdb::Session> sessao;
    int status = 0;
    std::exception_ptr falha;
    try {
        sessao = std::make_unique<hostdb::Session>(banco, parser.value(usuarioOpcao), senhaUsuario,
                                                   empresa);
        db::Connection conexao(QStringLiteral("Data_Base"), sessao->libraryDriver());
        conexao.adoptHandle(sessao->handle());
        if (noServidor && prazo.segundos() > 0) {
            // The server ends a statement that runs past the limit by itself, also one that the
            // progress hook may not stop (a statement that writes).
            db::Query limite(QStringLiteral("Data_Base"));
            limite.setSqlText(
                QStringLiteral("SET statement_timeout = %1").arg(qint64{prazo.segundos()} * 1000));
            limite.exec();
        }
        if (parser.isSet(sqlOpcao)) {
            ExecucaoLote execucao;
            ImprimeTextosSql(stdout, execucao.Textos(filtros, opcoes));
        } else {
            BarraProgresso barra(stderr, lingua, &conexao, [&prazo] { return !prazo.esgotado(); });
            ExecucaoLote execucao;
            report::Report* layout = execucao.Prepara(filtros, opcoes, &barra);
            if (layout == nullptr) {
                barra.Termina();
                std::fprintf(stderr, "ATENÇÃO: Não há dados a serem impressos.\n");
                status = 3;
            } else {
                envio.AnotaRelatorio(*layout, execucao.opcoes());
                const GravacaoLote gravado =
                    GravaSaidas(*layout, execucao.opcoes(), *saidas, barra);
                if (gravado.titulos >= 0)
                    envio.AnotaLinhas(gravado.titulos);
                if (gravado.paginas >= 0)
                    envio.AnotaPaginas(gravado.paginas);
                if (prazo.esgotado())
                    throw db::QueryCancelled();
                saidas->Conclui();
            }
        }
        conexao.close();
    } catch (...) {
        falha = std::current_exception();
    }
    if (!falha && status == 0 && envio.pedido()) {
        try {
            envio.Envia(lingua);
        } catch (const FalhaEnvio& e) {
            erro(QStringLiteral("e-mail não enviado; os arquivos ficam gravados: %1")
                     .arg(e.mensagem()));
            return kStatusEmailNaoEnviado;
        } catch (const std::bad_alloc&) {
            erro(QStringLiteral("e-mail não enviado; os arquivos ficam gravados: %1")
                     .arg(tableexport::systemReason(ENOMEM)));
            return kStatusEmailNaoEnviado;
        }
    }
    if (!falha)
        return status;
    // Whatever stopped a run whose time ran out, the time limit is what the user needs to know.
    if (prazo.esgotado()) {
        erro(prazo.mensagem());
        return 1;
    }
    try {
        std::rethrow_exception(falha);
    } catch (const AvisoSelecao& aviso) {
        erro(aviso.mensagem());
        status = 2;
    } catch (const RecusaFiltro& recusa) {
        erro(recusa.mensagem());
        status = 2;
    } catch (const OpcaoInvalida& e) {
        erro(QString::fromUtf8(e.what()));
        status = 2;
    } catch (const tableexport::ExportError& e) {
        erro(e.message());
        status = 1;
    } catch (const report::ReportError& e) {
        erro(e.message());
        status = 1;
    } catch (const hostdb::HostDbError& e) {
        erro(QString::fromUtf8(e.what()));
        status = 1;
    } catch (const std::bad_alloc&) {
        erro(tableexport::systemReason(ENOMEM));
        status = 1;
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
        status = 1;
    }
    return status;
}
