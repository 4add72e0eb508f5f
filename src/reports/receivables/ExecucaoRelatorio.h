#pragma once

#include "ConsultasRelatorio.h"
#include "FonteResumoGeral.h"
#include "LayoutsRelatorio.h"
#include "report/MemoryDataSource.h"
#include "report/QueryDataSource.h"

// What a report run needs after the selection is prepared: the pipelines over the report's
// queries, the eight layouts with their band events wired to the database (logo, user name, the
// index codes under key 1, the abatement lines, the per-group summary and the quotations), and
// the choice of layout from the first row of the titles query.
class TExecucaoRelatorio {
public:
    explicit TExecucaoRelatorio(TConsultasRelatorio& consultas);
    TExecucaoRelatorio(const TExecucaoRelatorio&) = delete;
    TExecucaoRelatorio& operator=(const TExecucaoRelatorio&) = delete;

    // The layout for the open titles query with the options written in, or nullptr when the
    // query has no row. More than one index, or one other than 1, takes the full layout; a result
    // in index 1 only the simple one; `quebra` picks the grouping (any other value: collection
    // type).
    report::Report* EscolheLayout(const OpcoesLayouts& opcoes, int quebra);

    LayoutsRelatorio& layouts() { return layouts_; }

private:
    // Runs `abre` with the query's current row read from the band event's row.
    void comLinhaDoEvento(const report::BandEvent& event, const std::function<void()>& abre);

    TConsultasRelatorio& consultas_;
    report::QueryDataSource titulos_;
    // Fed from the run's per-group summaries held in memory, one group per footer.
    report::MemoryDataSource resumoGrupo_;
    FonteResumoGeral resumoGeral_;
    report::QueryDataSource abatimento_;
    report::QueryDataSource cotacoes_;
    LayoutsRelatorio layouts_;
};
