#pragma once

#include "report/MemoryDataSource.h"
#include "report/Report.h"
#include "reports/receivables/FaixasAtraso.h"

#include <QImage>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// The eight layouts of the general receivable titles report, built on the report engine, and the
// band events that fill them while they print. Nothing here touches a window or the database:
// the owner hands in the filter state, the data sources and the hooks that reach the database.

namespace report {
class BandEvent;
class DataSource;
} // namespace report

// rgQuebra: what the second group breaks on. Any other item of the window lands on EspCobranca.
enum class QuebraRelatorio { Cliente = 0, Vencimento = 1, Agente = 2, EspCobranca = 3 };

// Full layouts print per-group index summaries and the general summary with the quotation list;
// simple layouts print plain "SubTotal" and "Total Geral" rows.
enum class TipoLayout { Completo, Simples };

// The texts written into the page header of every layout, one per filter.
struct TextosCabecalho {
    QString regiaoVenda;
    QString tipoBaixa;
    QString empresaLocal; // with the period and the base date
    QString empresa;
    QString especieCobranca;
    QString banco;
    QString agente;
    QString matriz;
    QString cliente;
    QString especieTitulo;
    QString indice;
    QString tipoCliente;
    bool imprimirTitulosBordero = false;
};

// The window state the band events read. Read at each generation, so the owner may change it
// between runs.
struct OpcoesLayouts {
    bool abatimento = true;    // ChkBxAbatimento
    bool resumoIndices = true; // ChkBxResumoIndices
    // ChkBxResumoFaixas and edFaixasAtraso: the ageing summary, a line per index in each group's
    // footer and a section with its chart at the end.
    bool resumoFaixas = false;
    QList<int> faixasAtraso = LimitesFaixasPadrao();
    // rgSituacao: 0 pending, 1 settled, 2 both; any other item leaves the boxes as they are.
    int situacao = 0;
    // Adiantamento, Contrato, Conversão, Diversos, Faturamento, Previsões.
    std::array<bool, 6> origens{};
    QString borderoTexto = QStringLiteral("0");          // NumEdtBordero
    QString borderoRotulo = QStringLiteral("< Todos >"); // lblBordero
    TextosCabecalho cabecalho;
};

// What the band events need from the database. Each hook may be empty: then its step is skipped
// (and the sub-report it feeds stays hidden).
struct GanchosLayouts {
    // The current company's logo; a null image when there is none. Exceptions are swallowed.
    std::function<QImage()> logotipo;
    std::function<QString()> usuario;
    // Inserts one row into the key-list table: key and numeric value.
    std::function<void(int chave, double numero)> insereClausulaIn;
    // Closes and reopens the abatement source for the title of the row in the event.
    std::function<void(const report::BandEvent&)> abreAbatimento;
    // Restricts and opens the per-group summary source for the group the event closes.
    std::function<void(const report::BandEvent&)> preparaResumoGrupo;
    // Rebuilds and opens the quotation source for the run's base date.
    std::function<void()> abreCotacoes;
};

// The pipelines. The layouts do not own them; the per-group summary, the general summary and
// the quotations are closed by the engine when their sub-report is done, the abatement lines by
// the title footer's after-print event.
struct FontesLayouts {
    report::DataSource* titulos = nullptr;
    report::DataSource* resumoGrupo = nullptr;
    report::DataSource* resumoGeral = nullptr;
    report::DataSource* abatimento = nullptr;
    report::DataSource* cotacoes = nullptr;
};

class LayoutsRelatorio {
public:
    LayoutsRelatorio(const FontesLayouts& fontes, GanchosLayouts ganchos);
    ~LayoutsRelatorio();
    LayoutsRelatorio(const LayoutsRelatorio&) = delete;
    LayoutsRelatorio& operator=(const LayoutsRelatorio&) = delete;

    OpcoesLayouts& opcoes() { return opcoes_; }
    const OpcoesLayouts& opcoes() const { return opcoes_; }

    // The layout of that kind and grouping, named as in the window ("ppRelatorioCliente",
    // "ppRelatorioClienteSimples", ...). Generate it with report::generate.
    report::Report& layout(TipoLayout tipo, QuebraRelatorio quebra);
    // A layout by its name; nullptr when there is none.
    report::Report* layout(const QString& nome);

    // The key of the last title whose detail row printed; empty before the first row of a
    // generation (every generation starts afresh).
    std::optional<double> ultimoTitulo() const { return ultimoTitulo_; }
    // The ageing summary of the last generation that asked for it; null when it did not.
    const FaixasAtraso* faixas() const { return faixas_.get(); }

    struct Layout;

private:
    void inicioRelatorio(Layout& layout);
    void cabecalhoPagina(Layout& layout, report::BandEvent& event);
    void antesDetalhe(Layout& layout, const report::BandEvent& event);
    void depoisDetalhe(Layout& layout, const report::BandEvent& event);
    void antesRodapeTitulo(Layout& layout, const report::BandEvent& event);
    void antesRodapeGrupo(Layout& layout, const report::BandEvent& event);
    void antesCotacoes(Layout& layout);
    void antesFaixasGrupo(Layout& layout, report::BandEvent& event);
    void antesFaixasFinal(Layout& layout);
    void antesGraficoFaixas(Layout& layout, const report::BandEvent& event);

    FontesLayouts fontes_;
    GanchosLayouts ganchos_;
    OpcoesLayouts opcoes_;
    std::array<std::unique_ptr<Layout>, 8> layouts_;
    std::optional<double> ultimoTitulo_;
    double abatimentoTitulo_ = 0; // largest ABATIMENTO among the rows of the title being printed
    // The ageing summary of the generation under way, while it is asked for.
    std::unique_ptr<FaixasAtraso> faixas_;
    report::MemoryDataSource faixasGrupo_;
    report::MemoryDataSource faixasFinal_;
    std::map<double, QString> descricoesIndices_; // as the general summary printed them
};
