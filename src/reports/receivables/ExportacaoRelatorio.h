#pragma once

#include "LayoutsRelatorio.h"
#include "export/Table.h"

#include <QList>

#include <functional>

namespace report {
class Report;
}

// The report as spreadsheet data, read from the layout a run chose (its data sources, its column
// captions) rather than from a list of its own, so that the sheets follow the printed report.
//
// "Títulos": the rows of the layout's source in its order: first the fields of the group headers
// (cost object, then the grouping's own fields), each under its header caption without the colon,
// then the detail columns under the captions of the page header. Every row carries all its
// values, also where the printed report leaves them blank on a title's continuation rows.
// "Resumo": the general summary by index of the full layouts (code, description and the amounts
// under their detail captions); a simple layout, which prints only its "Total Geral", gives that
// one line. "Filtros": caption and text of each filter of the page header.
//
// The titles source is opened when closed and left on its first row; the general summary source
// is closed again, as the report's own run closes it.
QList<tableexport::Sheet> PlanilhasRelatorio(report::Report& layout, const OpcoesLayouts& opcoes);

// The spreadsheet outputs of a run without the titles held in memory: the titles are read once
// from the layout's source into a temporary file (tableexport::RowSpool), their columns typed from
// every row as PlanilhasRelatorio types them, and written from there, the workbook in constant
// memory. `xlsx` and `csv` are files their caller made and renames (either may be empty: not
// asked for); `nomeXlsx` and `nomeCsv` name them in messages. More titles than a sheet holds
// (`linhasPorPlanilha`, the header row included) continue on "Títulos (2)" and so on.
struct SaidasPlanilha {
    QString xlsx;
    QString nomeXlsx;
    QString csv;
    QString nomeCsv;
    qsizetype linhasPorPlanilha = 1048576;
};

enum class FasePlanilha { LendoTitulos, GravandoXlsx, GravandoCsv };

// Told the phase and the titles read or written so far; false stops the run
// (tableexport::WriteCancelled).
using ProgressoPlanilha = std::function<bool(FasePlanilha fase, qint64 linhas)>;

// Returns the count of titles. Throws tableexport::ExportError.
qint64 GravaPlanilhas(report::Report& layout, const OpcoesLayouts& opcoes,
                      const SaidasPlanilha& saidas, const ProgressoPlanilha& progresso = {});

tableexport::Sheet PlanilhaTitulos(report::Report& layout);
tableexport::Sheet PlanilhaResumo(report::Report& layout);
tableexport::Sheet PlanilhaFiltros(const OpcoesLayouts& opcoes, const QString& objetoCusto);
