// corvanta-report: the receivables report without windows. Logs in to a host database (an
// embedded file or a database on a PostgreSQL server), sets the company, prepares the report from
// the filter options exactly as the window does and writes it as PDF, XLSX or CSV.
//
// Exit status: 0 written; 1 a failure (database, file); 2 a refused option or filter value, with
// the panel's message; 3 nothing to print.
#include "BarraProgresso.h"
#include "ExecucaoLote.h"
#include "OpcoesLinha.h"

#include "export/CsvExport.h"
#include "export/XlsxExport.h"
#include "fileio/ReplaceFile.h"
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

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

void erro(const QString& texto) {
    std::fprintf(stderr, "corvanta-report: %s\n", texto.toUtf8().constData());
}

// The password is a setting: the environment, else, for a file, the file ./run keeps beside it
// (FILE.password, readable by its owner only). Never an option: other users see command lines.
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
                       "lado dele."));
    parser.addHelpOption();
    const QCommandLineOption bancoOpcao(
        QStringLiteral("db"),
        QStringLiteral(
            "Arquivo do banco de dados, ou postgresql://[usuario@]servidor[:porta]/banco "
            "de um banco num servidor PostgreSQL."),
        QStringLiteral("arquivo|uri"), QStringLiteral("demo/demo.db"));
    const QCommandLineOption usuarioOpcao(QStringLiteral("usuario"),
                                          QStringLiteral("Usuário do banco. Padrão: GERENTE."),
                                          QStringLiteral("usuario"), QStringLiteral("GERENTE"));
    const QCommandLineOption empresaOpcao(QStringLiteral("empresa"),
                                          QStringLiteral("Empresa da sessão. Padrão: 1."),
                                          QStringLiteral("codigo"), QStringLiteral("1"));
    const QCommandLineOption pdfOpcao(QStringLiteral("pdf"), QStringLiteral("Grava o PDF."),
                                      QStringLiteral("arquivo"));
    const QCommandLineOption xlsxOpcao(QStringLiteral("xlsx"), QStringLiteral("Grava a planilha."),
                                       QStringLiteral("arquivo"));
    const QCommandLineOption csvOpcao(QStringLiteral("csv"), QStringLiteral("Grava o CSV."),
                                      QStringLiteral("arquivo"));
    parser.addOptions({bancoOpcao, usuarioOpcao, empresaOpcao});
    DeclaraOpcoesFiltro(parser);
    parser.addOptions({pdfOpcao, xlsxOpcao, csvOpcao});
    DeclaraOpcaoLingua(parser);
    parser.process(app);

    if (!parser.isSet(pdfOpcao) && !parser.isSet(xlsxOpcao) && !parser.isSet(csvOpcao)) {
        erro(QStringLiteral("indique --pdf, --xlsx ou --csv."));
        return 2;
    }
    FiltrosRelatorio filtros;
    OpcoesLayouts opcoes;
    int lingua = i18n::Portuguese;
    bool ok = false;
    const qint64 empresa = parser.value(empresaOpcao).toLongLong(&ok);
    try {
        if (!ok)
            throw OpcaoInvalida(QStringLiteral("--empresa: \"%1\" não é um código numérico.")
                                    .arg(parser.value(empresaOpcao)));
        lingua = LeLingua(parser);
        filtros = LeFiltros(parser, lingua);
        opcoes = LeOpcoesLayouts(parser, filtros);
    } catch (const OpcaoInvalida& e) {
        erro(QString::fromUtf8(e.what()));
        return 2;
    }

    const QString banco = parser.value(bancoOpcao);
    const QString senhaUsuario = senha(banco);
    if (senhaUsuario.isEmpty()) {
        erro(QStringLiteral("defina CORVANTA_DB_PASSWORD com a senha do usuário do banco."));
        return 1;
    }
    if (hostdb::engineOf(banco) == hostdb::Engine::Embedded && !QFileInfo::exists(banco)) {
        erro(QStringLiteral("o banco \"%1\" não existe.").arg(banco));
        return 1;
    }

    std::unique_ptr<hostdb::Session> sessao;
    int status = 0;
    try {
        sessao = std::make_unique<hostdb::Session>(banco, parser.value(usuarioOpcao), senhaUsuario,
                                                   empresa);
        db::Connection conexao(QStringLiteral("Data_Base"), sessao->libraryDriver());
        conexao.adoptHandle(sessao->handle());
        {
            BarraProgresso barra(stderr, lingua, &conexao);
            ExecucaoLote execucao;
            report::Report* layout = execucao.Prepara(filtros, opcoes, &barra);
            if (layout == nullptr) {
                barra.Termina();
                std::fprintf(stderr, "ATENÇÃO: Não há dados a serem impressos.\n");
                status = 3;
            } else {
                if (parser.isSet(xlsxOpcao) || parser.isSet(csvOpcao)) {
                    const QList<tableexport::Sheet> planilhas =
                        PlanilhasRelatorio(*layout, execucao.opcoes());
                    if (parser.isSet(xlsxOpcao))
                        tableexport::writeXlsx(parser.value(xlsxOpcao), planilhas);
                    if (parser.isSet(csvOpcao))
                        tableexport::writeCsv(parser.value(csvOpcao), planilhas.front());
                }
                if (parser.isSet(pdfOpcao)) {
                    const report::GenerationResult resultado = barra.Gera(*layout);
                    barra.Termina();
                    try {
                        report::writePdf(*resultado.document, parser.value(pdfOpcao));
                    } catch (const report::PdfWriteError& e) {
                        // Said as every other file the batch cannot write.
                        throw fileio::WriteError(e.path(), e.cause());
                    }
                }
            }
        }
        conexao.close();
    } catch (const AvisoSelecao& aviso) {
        erro(aviso.mensagem());
        status = 2;
    } catch (const RecusaFiltro& recusa) {
        erro(recusa.mensagem());
        status = 2;
    } catch (const OpcaoInvalida& e) {
        erro(QString::fromUtf8(e.what()));
        status = 2;
    } catch (const fileio::WriteError& e) {
        erro(e.message());
        status = 1;
    } catch (const tableexport::ExportError& e) {
        erro(e.message());
        status = 1;
    } catch (const report::ReportError& e) {
        erro(e.message());
        status = 1;
    } catch (const hostdb::HostDbError& e) {
        erro(QString::fromUtf8(e.what()));
        status = 1;
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
        status = 1;
    }
    return status;
}
