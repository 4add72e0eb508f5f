#pragma once

#include "FaixasAtraso.h"
#include "export/Table.h"

#include <QList>
#include <QVariant>

namespace report {
class DataSource;
class Report;
} // namespace report

// The sheet "Faixas de Atraso" of the spreadsheet export: one row per group and index (the cost
// object, the grouping's own field, the index, the pending amount of each band and the total), then
// a "Total" row per index, and a native column chart of those totals, one series per index. Fed
// the rows of the layout's source as the export reads them, so the titles are read once.
class PlanilhaFaixas {
public:
    // `fonte` is the layout's open source; its columns are looked up once here.
    PlanilhaFaixas(const report::Report& layout, const report::DataSource& fonte,
                   const QList<int>& limites);

    // The source's current row.
    void linha(const report::DataSource& fonte);
    // The sheet once every row was read, and the chart of its totals.
    tableexport::Sheet termina();
    const tableexport::ColumnChart& grafico() const { return grafico_; }

private:
    void fechaGrupo();

    FaixasAtraso faixas_;
    tableexport::Sheet sheet_;
    tableexport::ColumnChart grafico_;
    QList<int> chaves_;  // the break columns of the cost object and of the grouping
    QList<int> rotulos_; // the fields shown for them
    int titulo_, tipo_, indice_, atraso_, pendente_, atualizado_;
    QVariantList chaveAtual_;
    QVariantList rotuloAtual_;
    bool temGrupo_ = false;
};
