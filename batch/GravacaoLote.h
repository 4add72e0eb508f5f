#pragma once

#include "reports/receivables/LayoutsRelatorio.h"

class BarraProgresso;
class SaidasLote;
namespace report {
class Report;
}

struct GravacaoLote {
    qint64 titulos = -1; // -1: no spreadsheet asked for
    int paginas = -1;    // -1: no PDF asked for
};

// Writes the outputs a run asks for into their temporaries (SaidasLote puts them in place): the
// spreadsheet and CSV from the titles read once and never held (GravaPlanilhas), then the pages,
// laid out into the engine's page store and written as PDF one at a time. Each phase shows its
// count on `barra`, and when `barra` says the run stops (its time limit) the writing stops with
// db::QueryCancelled. Throws tableexport::ExportError when a file cannot be written.
GravacaoLote GravaSaidas(report::Report& layout, const OpcoesLayouts& opcoes,
                         const SaidasLote& saidas, BarraProgresso& barra);
