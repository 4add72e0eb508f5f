#pragma once

#include "reports/receivables/ConsultasRelatorio.h"
#include "reports/receivables/ExecucaoRelatorio.h"
#include "reports/receivables/LayoutsRelatorio.h"

class BarraProgresso;

// A report run without windows on the session of the connection "Data_Base": the panel's checks
// of the codes, the preparation of the selection, the header texts and the choice of layout, in
// the order the window runs them. The layouts and their band events are the window's own
// (TExecucaoRelatorio), so a layout generated from here gives the pages of the preview.
class ExecucaoLote {
public:
    ExecucaoLote();
    ExecucaoLote(const ExecucaoLote&) = delete;
    ExecucaoLote& operator=(const ExecucaoLote&) = delete;

    // The layout to generate, with its options written in; nullptr when the selection has no
    // row. Throws RecusaFiltro or AvisoSelecao with the panel's message, OpcaoInvalida for a
    // local company the user may not see, and lets database failures through. `barra` (may be
    // null) shows the phase.
    report::Report* Prepara(FiltrosRelatorio filtros, OpcoesLayouts opcoes,
                            BarraProgresso* barra = nullptr);

    // The statements the run would send, after the same checks as Prepara, without running it.
    QList<TConsultasRelatorio::TextoEnviado> Textos(FiltrosRelatorio filtros, OpcoesLayouts opcoes);

    // The options of the last preparation, header texts included.
    const OpcoesLayouts& opcoes() const { return opcoes_; }

private:
    TConsultasRelatorio consultas_;
    TExecucaoRelatorio execucao_;
    OpcoesLayouts opcoes_;
};
