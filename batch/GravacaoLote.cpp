#include "GravacaoLote.h"

#include "BarraProgresso.h"
#include "SaidasLote.h"

#include "export/OutputFile.h"
#include "i18n/Translations.h"
#include "report/PageStore.h"
#include "report/PdfOutput.h"
#include "report/ReportError.h"
#include "reports/receivables/ExportacaoRelatorio.h"
#include "session/db/DatabaseError.h"

namespace {

// The pages as PDF into the output's temporary, with the system's reason when a write fails.
void gravaPdf(const report::Document& documento, const QString& arquivo, const QString& nome,
              BarraProgresso& barra) {
    tableexport::OutputFile saida(arquivo);
    if (!saida.openForWriting())
        throw tableexport::ExportError(tableexport::writeFailure(nome, saida.errorString()));
    const QString texto = i18n::progressText(i18n::ProgressText::WritingPdf, barra.lingua());
    const QString total = QString::number(documento.pageCount());
    try {
        report::writePdf(documento, saida,
                         [&](int paginas) { return barra.Avanca(texto.arg(paginas).arg(total)); });
    } catch (const report::ReportError& e) {
        saida.finish();
        throw tableexport::ExportError(tableexport::writeFailure(
            nome, saida.errorString().isEmpty() ? e.message() : saida.errorString()));
    }
    if (!saida.finish())
        throw tableexport::ExportError(tableexport::writeFailure(nome, saida.errorString()));
}

} // namespace

GravacaoLote GravaSaidas(report::Report& layout, const OpcoesLayouts& opcoes,
                         const SaidasLote& saidas, BarraProgresso& barra) {
    GravacaoLote gravado;
    const QString xlsx = QStringLiteral("xlsx");
    const QString csv = QStringLiteral("csv");
    const QString pdf = QStringLiteral("pdf");
    try {
        if (saidas.pede(xlsx) || saidas.pede(csv)) {
            const auto texto = [&barra](i18n::ProgressText fase) {
                return i18n::progressText(fase, barra.lingua());
            };
            const QString textos[] = {texto(i18n::ProgressText::ReadingTitles),
                                      texto(i18n::ProgressText::WritingXlsx),
                                      texto(i18n::ProgressText::WritingCsv)};
            gravado.titulos = GravaPlanilhas(layout, opcoes,
                                             {saidas.temporario(xlsx), saidas.nome(xlsx),
                                              saidas.temporario(csv), saidas.nome(csv)},
                                             [&](FasePlanilha fase, qint64 linhas) {
                                                 return barra.Avanca(textos[int(fase)].arg(linhas));
                                             });
        }
        if (saidas.pede(pdf)) {
            report::GenerationResult resultado;
            try {
                resultado = barra.Gera(layout);
            } catch (const report::PageStoreError& e) {
                // The pages wait in a temporary file on their way to the PDF: a full disk there
                // is the PDF's failure.
                throw tableexport::ExportError(
                    tableexport::writeFailure(saidas.nome(pdf), e.cause()));
            }
            if (!resultado.document)
                throw db::QueryCancelled();
            gravado.paginas = resultado.document->pageCount();
            gravaPdf(*resultado.document, saidas.temporario(pdf), saidas.nome(pdf), barra);
        }
    } catch (const tableexport::WriteCancelled&) {
        throw db::QueryCancelled();
    } catch (const report::OutputCancelled&) {
        throw db::QueryCancelled();
    }
    barra.Termina();
    return gravado;
}
