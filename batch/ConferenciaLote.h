#pragma once

#include "reports/receivables/ConsultasRelatorio.h"
#include "reports/receivables/LayoutsRelatorio.h"

// The panel's checks of a run's codes, and the header texts they give, for a run without windows:
// as if every field of the panel had been typed and left in its tab order.
//
// Refuses a code with the panel's message (RecusaFiltro), a local company the user may not see
// with OpcaoInvalida. A bordereau that cannot be checked filters nothing, as in the panel, and
// `filtros.bordero` becomes "0". Fills `opcoes` (the bordereau texts and every header text;
// cabecalho.empresaLocal holds the local company's text alone until EscreveEmpresaLocalPeriodo).
// Writes key 2 of the key-list table from the company list, which the bordereau check reads.
void ConfereFiltros(FiltrosRelatorio& filtros, OpcoesLayouts& opcoes, db::Query& permissaoUsuario);

// After the selection is prepared: the local company's header with the period and the base date
// of the run, as the window writes it.
void EscreveEmpresaLocalPeriodo(OpcoesLayouts& opcoes, const FiltrosRelatorio& filtros,
                                const QDate& dataBase);
