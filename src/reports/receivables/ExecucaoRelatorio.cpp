/*
 * Ties one report run together: the constructor wires the layouts to the data sources and to
 * callbacks that refill the dependent ones as bands print, and the layout choice then reads the
 * first titles row. Everything works on the query object passed in by reference, so that object
 * must outlive this one. The titles query has to be open before a layout is asked for.
 */
#include "ExecucaoRelatorio.h"

#include "TextosCabecalho.h"
#include "report/BandEvent.h"
#include "session/U_RotinasBanco.h"

// The layouts keep pointers to the sibling members and lambdas that capture `this`, so a copied
// object would still act on the original.
TExecucaoRelatorio::TExecucaoRelatorio(TConsultasRelatorio& consultas)
    : consultas_(consultas)
    , titulos_(consultas.Q_Relatorio)
    , resumoGrupo_(TConsultasRelatorio::ColunasResumoQuebra())
    , resumoGeral_(consultas)
    , abatimento_(consultas.Q_Abatimento)
    , cotacoes_(consultas.Q_SubRelatorio)
    , layouts_(FontesLayouts{&titulos_, &resumoGrupo_, &resumoGeral_, &abatimento_, &cotacoes_},
               GanchosLayouts{
                   [] { return LogotipoEmpresa(); },
                   [] { return UsuarioBanco(); },
                   [this](int chave, double numero) {
                       consultas_.InsereClausulaInNumero(chave, numero);
                   },
                   [this](const report::BandEvent& event) {
                       comLinhaDoEvento(event, [this] {
                           // Closing first makes open() run again for this event, while linhaAtual
                           // answers from the event's row.
                           consultas_.Q_Abatimento.close();
                           consultas_.Q_Abatimento.open();
                       });
                   },
                   [this](const report::BandEvent& event) {
                       resumoGrupo_.close();
                       resumoGrupo_.setRows(consultas_.LinhasResumoQuebra(
                           [&event](const QString& coluna) { return event.value(coluna); }));
                       resumoGrupo_.open();
                   },
                   [this] { consultas_.AbreCotacaoIndices(); },
               }) {}

void TExecucaoRelatorio::comLinhaDoEvento(const report::BandEvent& event,
                                          const std::function<void()>& abre) {
    // The engine's row is the one being printed; the titles query may already be ahead of it.
    const LeitorLinha anterior = consultas_.linhaAtual;
    // This reader refers to the event, which may be gone after the call, so both the normal and
    // the throwing path put the earlier reader back.
    consultas_.linhaAtual = [&event](const QString& coluna) { return event.value(coluna); };
    try {
        abre();
    } catch (...) {
        consultas_.linhaAtual = anterior;
        throw;
    }
    consultas_.linhaAtual = anterior;
}

report::Report* TExecucaoRelatorio::EscolheLayout(const OpcoesLayouts& opcoes, int quebra) {
    db::Query& titulos = consultas_.Q_Relatorio;
    if (!titulos.isOpen() || titulos.eof()) {
        return nullptr;
    }
    // The leading `::` reaches the free function; without it the name would resolve to this
    // method.
    const Layout escolha =
        ::EscolheLayout(titulos.field(QStringLiteral("qtd_indices")).asFloat(),
                        titulos.field(QStringLiteral("Codigo_Indice")).asFloat(), quebra);
    layouts_.opcoes() = opcoes;
    return layouts_.layout(NomeLayout(escolha));
}
