// The report run of the receivables window: from the pressed button to the preview or the printer.
#include "U_RTituloReceberAberto.h"

#include "TextosCabecalho.h"
#include "controls/NumEdit.h"
#include "errors/ExceptionHandling.h"
#include "forms/U_Preview.h"
#include "forms/U_Progresso.h"
#include "i18n/Translations.h"
#include "report/Generator.h"
#include "report/PrinterOutput.h"
#include "session/FormatSettings.h"
#include "session/LibraryError.h"
#include "session/U_RotinasBanco.h"
#include "session/db/Connection.h"
#include "session/db/DatabaseError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QToolButton>

void TF_RTituloReceberAberto::IniciaExecucao() {
    Execucao = std::make_unique<TExecucaoRelatorio>(Consultas);
    visualizacao_ = [this](report::Report& layout, QWidget* owner) {
        // The preview lives only while the report is shown, and goes when it fails too.
        TF_Preview preview(owner);
        if (TF_Progresso* progresso = progresso_) {
            preview.setProducer(
                [progresso](report::Report& relatorio) { return progresso->Gera(relatorio); });
        }
        preview.Execute(layout);
    };
    impressao_ = [this](report::Report& layout, QWidget* owner) {
        const report::GenerationResult result =
            progresso_ != nullptr ? progresso_->Gera(layout) : report::generate(layout);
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
    opcoes.origens = {chkOrigemAdiantamento->isChecked(), chkOrigemContrato->isChecked(),
                      chkOrigemConversao->isChecked(),    chkOrigemDiversos->isChecked(),
                      chkOrigemFaturamento->isChecked(),  chkOrigemPrevisoes->isChecked()};
    opcoes.borderoTexto = NumEdtBordero->text();
    opcoes.borderoRotulo = lblBordero->text();

    TextosCabecalho& c = opcoes.cabecalho;
    c.regiaoVenda = TextoCodigo(NumEdit1->text(), NumEdit1->value(), Label11->text());
    c.tipoBaixa = TextoCodigo(NumEdit9->text(), NumEdit9->value(), LabelTipoBaixa->text());
    const QDate base = Consultas.dataBase();
    if (const auto periodo = TextoEmpresaLocalPeriodo(
            DBLookupComboBox2->currentText(), rgPeriodo->itemIndex(), AdrockDateTimeEdit1->text(),
            AdrockDateTimeEdit2->text(), base, formatSettings().shortDateFormat)) {
        c.empresaLocal = *periodo;
    }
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
    // Both buttons run the same report; the sender says where it goes.
    B_VisualizaClick(sender);
}

void TF_RTituloReceberAberto::B_VisualizaClick(QObject* sender) {
    // The collection type's and the bank's names must be current for the header.
    NumEdit5Exit();
    NumEdit6Exit();
    TF_Progresso progresso(this, db::Connection::find(kConexaoBanco), ajustesProgresso_);
    progresso_ = &progresso;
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
        Consultas.PreparaSelecao(LeFiltros());
    } catch (const AvisoSelecao& aviso) {
        progresso.Termina();
        switch (aviso.campo()) {
        case CampoAviso::OrigemAdiantamento:
            chkOrigemAdiantamento->setFocus();
            break;
        case CampoAviso::Especies:
            mmEspecies->setFocus();
            break;
        case CampoAviso::Periodo:
            break;
        }
        warningAndAbort(aviso.mensagem(), this);
    }
    report::Report* layout = Execucao->EscolheLayout(OpcoesDoRelatorio(), rgQuebra->itemIndex());
    if (layout == nullptr) {
        progresso.Termina();
        warningAndAbort(QStringLiteral("ATENÇÃO: Não há dados a serem impressos."), this);
    }
    if (sender == static_cast<QObject*>(B_Imprime)) {
        impressao_(*layout, this);
    } else {
        visualizacao_(*layout, this);
    }
}
