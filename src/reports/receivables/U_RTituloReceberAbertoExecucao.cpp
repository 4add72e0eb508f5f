// The report run of the receivables window: from the pressed button to the preview, the printer,
// a file or the mail program.
#include "U_RTituloReceberAberto.h"

#include "ExportacaoRelatorio.h"
#include "FaixasAtraso.h"
#include "TextosCabecalho.h"
#include "controls/NumEdit.h"
#include "errors/ExceptionHandling.h"
#include "export/CsvExport.h"
#include "export/ReplaceFile.h"
#include "export/XlsxExport.h"
#include "forms/EnvioEmail.h"
#include "forms/EscolhaArquivo.h"
#include "forms/U_Preview.h"
#include "forms/U_Progresso.h"
#include "i18n/Translations.h"
#include "report/Generator.h"
#include "report/PdfOutput.h"
#include "report/PrinterOutput.h"
#include "report/ReportError.h"
#include "session/FormatSettings.h"
#include "session/LibraryError.h"
#include "session/U_RotinasBanco.h"
#include "session/db/Connection.h"
#include "session/db/DatabaseError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The name a file of the report is proposed under: the report's and today's date, in the user's
// documents folder.
QString NomeProposto(const report::Report& layout, const QString& sufixo) {
    // The date is written year first and without slashes, so it can stand in a file name, and the
    // files of one report sort by day.
    return report::proposedFileName(layout.documentName() + u' ' +
                                        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                                    sufixo);
}

TipoArquivo Tipo(i18n::OutputText filtro, const char* sufixo, int lingua) {
    return {i18n::outputText(filtro, lingua), QString::fromLatin1(sufixo)};
}

// Both texts go in through a single arg call, so a path that itself holds %1 or %2 is not taken
// for a placeholder. The error is returned, not thrown, which keeps the throw visible in the
// callers.
LibraryError NaoGravado(const QString& arquivo, const QString& causa, int lingua) {
    return LibraryError(i18n::outputText(i18n::OutputText::NotWritten, lingua)
                            .arg(QDir::toNativeSeparators(arquivo), causa));
}

// The pages written in the phase "Gravando PDF… página 3 de 12" of `progresso` (may be null); a
// cancellation there is the run's (db::QueryCancelled) and puts no file in place.
void GravaPdf(const report::Document& documento, const QString& arquivo, int lingua,
              TF_Progresso* progresso) {
    // Stays an empty function when there is no progress to report to.
    report::PageProgress passo;
    if (progresso != nullptr) {
        const QString texto = i18n::progressText(i18n::ProgressText::WritingPdf, lingua);
        const QString total = QString::number(documento.pageCount());
        // The two arg calls fill the page first and the total second. The answer of Avanca goes
        // back to the writer, and false asks it to stop.
        passo = [progresso, texto, total](int paginas) {
            return progresso->Avanca(texto.arg(paginas).arg(total));
        };
    }
    // Runs on every way out, also while an exception leaves, so the progress has ended before a
    // caller can show the failure.
    const auto termina = qScopeGuard([progresso] {
        if (progresso != nullptr)
            progresso->Termina();
    });
    try {
        report::writePdf(documento, arquivo, passo);
    } catch (const report::PdfWriteError& falha) {
        throw NaoGravado(arquivo, falha.cause(), lingua);
    } catch (const report::OutputCancelled&) {
        // Turned into the exception a cancelled query raises, so that the one catch in
        // B_VisualizaClick ends both kinds of cancellation.
        throw db::QueryCancelled();
    }
}

} // namespace

void TF_RTituloReceberAberto::IniciaExecucao() {
    // Sets both outputs to their defaults, so setVisualizacao and setImpressao take effect only
    // when called after this method.
    Execucao = std::make_unique<TExecucaoRelatorio>(Consultas);
    visualizacao_ = [this](report::Report& layout, QWidget* owner) {
        // The preview lives only while the report is shown, and goes when it fails too.
        TF_Preview preview(owner);
        // progresso_ is read when the output runs, not when it is installed, because each run has
        // its own dialog. The producer keeps the bare pointer, which holds because the preview is
        // gone before the run's dialog is.
        if (TF_Progresso* progresso = progresso_) {
            preview.setProducer(
                [progresso](report::Report& relatorio) { return progresso->Gera(relatorio); });
        }
        preview.Execute(layout);
    };
    impressao_ = [this](report::Report& layout, QWidget* owner) {
        const report::GenerationResult result =
            progresso_ != nullptr ? progresso_->Gera(layout) : report::generate(layout);
        // No document means the user cancelled while the pages were being made; nothing is printed
        // then.
        if (result.document) {
            report::print(*result.document, owner);
        }
    };
}

OpcoesLayouts TF_RTituloReceberAberto::OpcoesDoRelatorio() const {
    OpcoesLayouts opcoes;
    opcoes.abatimento = ChkBxAbatimento->isChecked();
    opcoes.resumoIndices = ChkBxResumoIndices->isChecked();
    opcoes.situacao = rgSituacao->itemIndex();
    // A disabled box can still be ticked, so both states count. ConfereFaixasAtraso tests the same
    // pair, and the two must stay in step, or limits would be used here that were never checked
    // there.
    opcoes.resumoFaixas = ChkBxResumoFaixas->isEnabled() && ChkBxResumoFaixas->isChecked();
    if (opcoes.resumoFaixas) {
        try {
            opcoes.faixasAtraso = LeLimitesFaixas(edFaixasAtraso->text(), u';');
        } catch (const LimitesFaixasInvalidos&) {
            // Checked before the run started (ConfereFaixasAtraso); left off if changed since.
            opcoes.resumoFaixas = false;
        }
    }
    // The six values are matched by position, so their order here must follow the order origens
    // expects.
    opcoes.origens = {chkOrigemAdiantamento->isChecked(), chkOrigemContrato->isChecked(),
                      chkOrigemConversao->isChecked(),    chkOrigemDiversos->isChecked(),
                      chkOrigemFaturamento->isChecked(),  chkOrigemPrevisoes->isChecked()};
    opcoes.borderoTexto = NumEdtBordero->text();
    opcoes.borderoRotulo = lblBordero->text();

    TextosCabecalho& c = opcoes.cabecalho;
    // The name comes from the label beside the field, which the field's exit handler fills. The
    // header is therefore only as current as the last check of that field.
    c.regiaoVenda = TextoCodigo(NumEdit1->text(), NumEdit1->value(), Label11->text());
    c.tipoBaixa = TextoCodigo(NumEdit9->text(), NumEdit9->value(), LabelTipoBaixa->text());
    const QDate base = Consultas.dataBase();
    // When no text comes back, empresaLocal keeps its initial value.
    if (const auto periodo = TextoEmpresaLocalPeriodo(
            DBLookupComboBox2->currentText(), rgPeriodo->itemIndex(), AdrockDateTimeEdit1->text(),
            AdrockDateTimeEdit2->text(), base, formatSettings().shortDateFormat)) {
        c.empresaLocal = *periodo;
    }
    // Splitting an empty memo gives a list with one empty string, not an empty list, so
    // TextoEmpresas gets at least one entry.
    c.empresa = TextoEmpresas(MemoEmpresa->toPlainText().split(u'\n'));
    c.especieCobranca = labelEspecie->text();
    c.banco = labelbanco->text();
    c.agente = Label8->text();
    c.matriz = Label14->text();
    c.cliente = lbCliente->text();
    c.especieTitulo = TextoEspecies(mmEspecies->toPlainText().split(u'\n'),
                                    mmEspeciesDesc->toPlainText().split(u'\n'));
    c.indice = labelindice->text();
    c.tipoCliente = Label20->text();
    c.imprimirTitulosBordero = ChkBxTituloBordero->isChecked();
    return opcoes;
}

void TF_RTituloReceberAberto::B_ImprimeClick(QObject* sender) {
    // Every button runs the same report; the sender says where it goes.
    B_VisualizaClick(sender);
}

void TF_RTituloReceberAberto::B_ExportarClick(QObject* sender) {
    B_VisualizaClick(sender);
}

void TF_RTituloReceberAberto::B_EnviaClick(QObject* sender) {
    B_VisualizaClick(sender);
}

QList<int> TF_RTituloReceberAberto::ConfereFaixasAtraso() {
    if (!ChkBxResumoFaixas->isEnabled() || !ChkBxResumoFaixas->isChecked())
        return {};
    try {
        // The language is passed on here because the refusal's text is shown to the user;
        // OpcoesDoRelatorio drops that text and needs none.
        return LeLimitesFaixas(edFaixasAtraso->text(), u';', Lingua());
    } catch (const LimitesFaixasInvalidos& recusa) {
        // Recusa does not return, so no value is needed after the catch.
        Recusa(edFaixasAtraso, recusa.mensagem());
    }
}

void TF_RTituloReceberAberto::B_VisualizaClick(QObject* sender) {
    // Called only for its refusal; the limits are read again in OpcoesDoRelatorio. It comes first
    // so that a wrong limit stops the run before the progress dialog exists or a query starts.
    ConfereFaixasAtraso();
    // The collection type's and the bank's names must be current for the header.
    NumEdit5Exit();
    NumEdit6Exit();
    TF_Progresso progresso(this, db::Connection::find(kConexaoBanco), ajustesProgresso_);
    progresso_ = &progresso;
    // Declared after the dialog, so it runs before the dialog is destroyed, and progresso_ never
    // points to a dead one, even when the run throws.
    const auto esquece = qScopeGuard([this] { progresso_ = nullptr; });
    try {
        Executa(sender, progresso);
    } catch (const db::QueryCancelled&) {
        // The user's own Cancelar: nothing to tell.
        throw Abort();
    }
}

void TF_RTituloReceberAberto::Executa(QObject* sender, TF_Progresso& progresso) {
    progresso.Fase(i18n::progressText(i18n::ProgressText::QueryingTitles, progresso.Lingua()));
    try {
        // The controls are read once, here, for the selection. A selection that cannot be run
        // comes back as AvisoSelecao, with the field concerned and the message.
        Consultas.PreparaSelecao(LeFiltros());
    } catch (const AvisoSelecao& aviso) {
        // The progress ends before the focus moves and the warning opens.
        progresso.Termina();
        switch (aviso.campo()) {
        case CampoAviso::OrigemAdiantamento:
            chkOrigemAdiantamento->setFocus();
            break;
        case CampoAviso::Especies:
            mmEspecies->setFocus();
            break;
        // The focus stays where it is; the message alone tells what is wrong.
        case CampoAviso::Periodo:
            break;
        }
        warningAndAbort(aviso.mensagem(), this);
    }
    report::Report* layout = Execucao->EscolheLayout(OpcoesDoRelatorio(), rgQuebra->itemIndex());
    if (layout == nullptr) {
        progresso.Termina();
        // Must not return: the code below uses layout without another test.
        warningAndAbort(QStringLiteral("ATENÇÃO: Não há dados a serem impressos."), this);
    }
    // Any sender other than the three buttons tested here, a null one included, gets the preview.
    if (sender == static_cast<QObject*>(B_Imprime)) {
        impressao_(*layout, this);
    } else if (sender == static_cast<QObject*>(B_Exportar)) {
        // Ended before the file dialog opens, since the user may take any time to choose. Making
        // the pages or writing the file reports to the same dialog again.
        progresso.Termina();
        Exporta(*layout);
    } else if (sender == static_cast<QObject*>(B_Envia)) {
        Envia(*layout);
    } else {
        visualizacao_(*layout, this);
    }
}

std::shared_ptr<const report::Document> TF_RTituloReceberAberto::Paginas(report::Report& layout) {
    // The shared pointer keeps the pages alive after the generation result they came in is gone.
    return (progresso_ != nullptr ? progresso_->Gera(layout) : report::generate(layout)).document;
}

void TF_RTituloReceberAberto::Exporta(report::Report& layout) {
    const int lingua = Lingua();
    const QString arquivo =
        EscolheArquivoGravar(this, i18n::outputText(i18n::OutputText::ExportTitle, lingua),
                             NomeProposto(layout, QStringLiteral("pdf")),
                             {Tipo(i18n::OutputText::PdfFilter, "pdf", lingua),
                              Tipo(i18n::OutputText::XlsxFilter, "xlsx", lingua),
                              Tipo(i18n::OutputText::CsvFilter, "csv", lingua)});
    // An empty name means no file was chosen, and the run ends without a message.
    if (!arquivo.isEmpty())
        Grava(layout, arquivo);
}

void TF_RTituloReceberAberto::Grava(report::Report& layout, const QString& arquivo) {
    // Only the part after the last dot counts, in lower case: "titulos.2024.PDF" gives "pdf".
    const QString sufixo = QFileInfo(arquivo).suffix().toLower();
    if (sufixo == QLatin1String("pdf")) {
        if (const auto documento = Paginas(layout))
            GravaPdf(*documento, arquivo, Lingua(), progresso_);
        return;
    }
    const int lingua = Lingua();
    // Past the PDF case every suffix but xlsx, a missing one too, is written as CSV.
    const bool planilha = sufixo == QLatin1String("xlsx");
    // Indexed by the value of FasePlanilha, so the order must match that enum: reading first, then
    // XLSX, then CSV.
    const QString textos[] = {i18n::progressText(i18n::ProgressText::ReadingTitles, lingua),
                              i18n::progressText(i18n::ProgressText::WritingXlsx, lingua),
                              i18n::progressText(i18n::ProgressText::WritingCsv, lingua)};
    TF_Progresso* progresso = progresso_;
    const auto termina = qScopeGuard([progresso] {
        if (progresso != nullptr)
            progresso->Termina();
    });
    try {
        // The titles go through a temporary file, never all in memory, and the file asked for
        // appears only once complete.
        tableexport::writeThroughTemporary(arquivo, [&](const QString& temporario) {
            // Only one format's pair is filled. For "contas.xlsx", saidas.xlsx gets the temporary
            // path to write to and saidas.nomeXlsx the name the user asked for, while the CSV pair
            // stays as it was.
            SaidasPlanilha saidas;
            (planilha ? saidas.xlsx : saidas.csv) = temporario;
            (planilha ? saidas.nomeXlsx : saidas.nomeCsv) = arquivo;
            // The options come from the layouts of this run, not from the controls again.
            GravaPlanilhas(layout, Execucao->layouts().opcoes(), saidas,
                           [&](FasePlanilha fase, qint64 linhas) {
                               return progresso == nullptr ||
                                      progresso->Avanca(textos[int(fase)].arg(linhas));
                           });
        });
    } catch (const tableexport::ExportError& falha) {
        // The message names the file the user chose, not the temporary one.
        throw NaoGravado(arquivo, falha.message(), lingua);
    } catch (const tableexport::WriteCancelled&) {
        throw db::QueryCancelled();
    }
}

void TF_RTituloReceberAberto::Envia(report::Report& layout) {
    // Made once and used for both the attachment and the copy offered when mailing fails, so the
    // report is not generated twice.
    const auto documento = Paginas(layout);
    if (!documento)
        return;
    const int lingua = Lingua();
    // The attachment keeps the report's name; its folder is private to the user and stays for the
    // mail program, which reads the file only when the message is sent.
    QTemporaryDir pasta(QDir(QDir::tempPath()).filePath(QStringLiteral("corvanta-XXXXXX")));
    // NomeProposto gives a full path, of which only the file name is kept. It is built before the
    // folder is tested because the error message names it.
    const QString anexo =
        pasta.filePath(QFileInfo(NomeProposto(layout, QStringLiteral("pdf"))).fileName());
    if (!pasta.isValid())
        throw NaoGravado(anexo, pasta.errorString(), lingua);
    GravaPdf(*documento, anexo, lingua, progresso_);
    QString falha;
    if (EntregaAoEmail(anexo, layout.documentName(), lingua, &falha)) {
        // Only a successful hand-over keeps the folder. On a failed write, a mail failure or a
        // cancellation, pasta deletes it with the attachment when it goes out of scope.
        pasta.setAutoRemove(false);
        return;
    }
    QMessageBox pergunta(QMessageBox::Question, QString(),
                         i18n::outputText(i18n::OutputText::MailFailed, lingua).arg(falha),
                         QMessageBox::Yes | QMessageBox::No, this);
    pergunta.setDefaultButton(QMessageBox::Yes);
    i18n::translateMessageBox(pergunta, lingua, true);
    // Closing the box without an answer counts as No.
    if (pergunta.exec() != QMessageBox::Yes)
        return;
    const QString arquivo =
        EscolheArquivoGravar(this, i18n::outputText(i18n::OutputText::SavePdfTitle, lingua),
                             NomeProposto(layout, QStringLiteral("pdf")),
                             {Tipo(i18n::OutputText::PdfFilter, "pdf", lingua)});
    // Written from the pages already made, not copied from the attachment.
    if (!arquivo.isEmpty())
        GravaPdf(*documento, arquivo, lingua, progresso_);
}
