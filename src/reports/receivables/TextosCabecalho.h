#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The texts a report run writes into the headers of the layouts, and the choice of layout. Pure
// functions of the filter values, so that a batch run computes them as the window does.

// "Considerada(s): " with the included species (or "< Todas >"), then " - Desconsiderada(s): "
// with those left out (or "< Nenhuma >"). Blank lines are skipped, the others trimmed.
QString TextoEspecies(const QStringList& especies, const QStringList& especiesDesconsideradas);

// The trimmed non-blank lines of the company list joined by ", ", or "< Todas >".
QString TextoEmpresas(const QStringList& linhas);

// The local company and period header: the local company's text, " - ", the period name for
// `periodo` (0 due date, 1 settlement, 2 issue), the two period texts joined by " a ", " - ",
// "Data Base: " and the base date. Any other `periodo` leaves the header as it was (nullopt).
std::optional<QString> TextoEmpresaLocalPeriodo(const QString& empresaLocal, int periodo,
                                                const QString& dataInicial,
                                                const QString& dataFinal, const QDate& dataBase,
                                                const QString& formatoData);

// A coded filter's header: its text, " - " and its name label when the code is not 0, else
// "< Todas >" (whatever the label shows).
QString TextoCodigo(const QString& textoCodigo, double codigo, const QString& nome);

// The eight layouts: by grouping, full (with index summaries) or simple (plain totals).
enum class Agrupamento { Cliente, Vencimento, Agente, EspCobranca };
struct Layout {
    Agrupamento agrupamento;
    bool simples;
    friend bool operator==(const Layout&, const Layout&) = default;
};

// The layout for a result whose first row carries `qtdIndices` (distinct indexes in the result)
// and `codigoIndice`: the full layout when more than one index or an index other than 1, the
// simple one when every row is in index 1. `quebra` 0..2 picks customer, due date, agent; any
// other value (3 or none) the collection type.
Layout EscolheLayout(double qtdIndices, double codigoIndice, int quebra);

// The component name of a layout, e.g. "ppRelatorioClienteSimples".
QString NomeLayout(const Layout& layout);
