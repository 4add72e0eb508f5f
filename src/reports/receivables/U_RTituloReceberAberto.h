#pragma once

#include "C_RTituloReceberAberto.h"
#include "ConsultasRelatorio.h"
#include "ExecucaoRelatorio.h"
#include "forms/U_Progresso.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QPointer>
#include <QSet>
#include <QVariant>

class QLabel;
class RecusaFiltro;
class TF_PesquisaGlobal5;

// The general receivables report window, "Relatório Títulos Receber Geral". The host opens it
// through Ex_F_RTituloReceberAberto; a modal window is freed when it closes, a non-modal one only
// hides and goes with the library's application object.
//
// Searches go through the library's one lookup dialog, which the window does not own: it is given
// at construction or through setPesquisaGlobal. A search without a dialog, or after the dialog was
// freed, fails with a message.
//
// Leaving a code field checks it and names it (its exit handler). A value the check refuses (a
// warning, or the error window), or a check that fails on the database, keeps the focus on its
// field with no name beside it, and is checked again whenever the field is left, before a search
// button moves the focus, and in the click guard before any run, until it passes or is cleared.
//
// Handlers are public so that code (the F3 key, the report run) can run them as a click or a
// focus change would; called directly they may throw (Abort after a rejected value).
class TF_RTituloReceberAberto : public TCF_RTituloReceberAberto {
    Q_OBJECT
public:
    explicit TF_RTituloReceberAberto(QWidget* parent = nullptr,
                                     TF_PesquisaGlobal5* pesquisa = nullptr);

    void setPesquisaGlobal(TF_PesquisaGlobal5* pesquisa);
    // Null once the dialog was freed.
    TF_PesquisaGlobal5* pesquisaGlobal() const;

    // The filter values the controls hold, for a run.
    FiltrosRelatorio LeFiltros() const;

    // The report's queries; the texts that fit the user are chosen when the window is shown.
    TConsultasRelatorio Consultas;

    // The layout options and header texts the controls hold, for the layouts of a run.
    OpcoesLayouts OpcoesDoRelatorio() const;

    // How a run reaches its output: the preview window (modal) for "Visualiza", the printer
    // (Qt's print dialog) for "Imprime". Tests replace them. "Exportar" asks for a file (PDF, XLSX
    // or CSV, told by its suffix) and writes it; "Envia" writes the PDF to a temporary file and
    // hands it to the user's mail program (EntregaAoEmail), offering to save it instead when that
    // fails.
    using Saida = std::function<void(report::Report& layout, QWidget* owner)>;
    void setVisualizacao(Saida saida) { visualizacao_ = std::move(saida); }
    void setImpressao(Saida saida) { impressao_ = std::move(saida); }
    // The timings of a run's progress dialog (tests shorten them).
    void setAjustesProgresso(TF_Progresso::Ajustes ajustes) { ajustesProgresso_ = ajustes; }

    void rgPeriodoClick();
    void rgSituacaoClick();
    // The band limits follow the ageing summary's box.
    void ChkBxResumoFaixasClick();

    void b_regiaoClick();
    void b_representanteClick();
    void SpeedButton1Click();
    void b_clienteClick();
    void SpeedButton2Click();
    void b_EspecieClick();
    void b_indiceClick();
    void b_bancoClick();
    void b_tipobaixaClick();
    void b_objCustoClick();
    void Btn_BorderoClick();
    void b_filialClick();
    void btnEspeciesClick();
    void btnEspeciesDescClick();

    void NumEdit1Exit();
    void NumEdit2Exit();
    void NumEdit7Exit();
    void NumEdit3Exit();
    void NumEdit8Exit();
    void NumEdit5Exit();
    void edIndiceExit();
    void NumEdit6Exit();
    void NumEdit9Exit();
    void nCodigoObjetoCustoExit();
    void NumEdtBorderoExit();

    // Whether the lookups and checks take the form narrowed to the user's sales regions
    // (VISUALIZAR_REGIOES other than 1, or no employee row). Read anew on every call.
    bool FormaRegional();

protected:
    // The report run of both buttons, told apart by the sender: checks and prepares the
    // selection, writes the filter texts into the headers, picks the layout from the first row
    // and previews or prints it.
    void B_VisualizaClick(QObject* sender) override;
    void B_ImprimeClick(QObject* sender) override;
    void B_ExportarClick(QObject* sender) override;
    void B_EnviaClick(QObject* sender) override;
    void FormShow() override;
    bool FormKeyPress(QKeyEvent& key) override;
    void ConfereCampos() override;

private:
    void IniciaExecucao();
    // The ageing summary's band limits when the summary is asked for; limits that break the rule
    // are refused on their field with the rule in the window's language.
    QList<int> ConfereFaixasAtraso();
    // The run itself, with its progress dialog (B_VisualizaClick makes it and ends a cancelled
    // run silently).
    void Executa(QObject* sender, TF_Progresso& progresso);
    void Exporta(report::Report& layout);
    void Envia(report::Report& layout);
    // Writes the report to the file, as PDF, XLSX or CSV by its suffix; a failure names the file.
    void Grava(report::Report& layout, const QString& arquivo);
    // The report's pages, made under the run's progress; none when the user cancelled.
    std::shared_ptr<const report::Document> Paginas(report::Report& layout);
    void CarregaEmpresaLocal();
    QVariant Pesquisa(const QString& sql, int resultField, int defaultField, int defaultOperator);
    // Moves the focus to the field; stops silently when the field that had it rejected its value,
    // or when another field's value refused earlier is refused again.
    void FocaCampo(QWidget* campo);
    // A field's check and name: `nomeia` gives the name for the label or throws RecusaFiltro to
    // refuse the value; `aoRecusar` replaces emptying the label after a refusal.
    void ConfereCampo(QWidget* campo, QLabel* rotulo, const std::function<QString()>& nomeia,
                      const std::function<void()>& aoRecusar = {});
    // Runs again the exit handler of every field whose value was refused, but `exceto`'s.
    void ConfereRecusados(const QWidget* exceto);
    // A rejected value: the focus goes back to the field, then the warning and the silent stop.
    [[noreturn]] void Recusa(QWidget* campo, const QString& mensagem);
    [[noreturn]] void Erro(QWidget* campo, const QString& mensagem);
    // A code the shared check refused: Recusa for a warning, Erro for an error.
    [[noreturn]] void Rejeita(QWidget* campo, const RecusaFiltro& recusa);
    void ListaEspecies(QPlainTextEdit* propria, QPlainTextEdit* outra);
    // lblEmpresas := code and name of every company of the list, one a line; "< Todas >" when the
    // list is blank. Runs when the list is left and after its button added a company.
    void NomeiaEmpresas();

    // The library's shared dialog goes with LibExit, possibly while a non-modal window is open.
    QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
    std::unique_ptr<TExecucaoRelatorio> Execucao;
    Saida visualizacao_;
    Saida impressao_;
    TF_Progresso::Ajustes ajustesProgresso_;
    // The progress of the run under way, for the outputs; none between runs.
    TF_Progresso* progresso_ = nullptr;
    // Set when an exit check rejects a value, so that a focus move can tell.
    bool recusou_ = false;
    // Each checked field with its exit handler, in the order of the panel.
    std::vector<std::pair<QWidget*, void (TF_RTituloReceberAberto::*)()>> Saidas_;
    // The fields whose value was refused (or could not be checked) and not yet passed.
    QSet<QWidget*> Recusados_;
};
