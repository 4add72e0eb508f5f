#pragma once

#include "reports/receivables/ConsultasRelatorio.h"
#include "reports/receivables/LayoutsRelatorio.h"

#include <QCommandLineParser>
#include <stdexcept>

// The filter panel of the report as command-line options with the names a finance user knows
// from it. Their defaults are those of FiltrosRelatorio and OpcoesLayouts, the panel's own.

// A value that is not in the form its option takes; the message names the option and the form.
class OpcaoInvalida : public std::runtime_error {
public:
    explicit OpcaoInvalida(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()) {}
};

void DeclaraOpcoesFiltro(QCommandLineParser& parser);

// The language of the texts from --language: "pt", "es", "en" or the host's numbers 1, 2, 3.
// Portuguese when the option is absent. Throws OpcaoInvalida.
void DeclaraOpcaoLingua(QCommandLineParser& parser);
int LeLingua(const QCommandLineParser& parser);

// The run's filters from the parsed options; a date in a wrong form is refused with the date
// field's message in `lingua`. Throws OpcaoInvalida.
FiltrosRelatorio LeFiltros(const QCommandLineParser& parser, int lingua);
// The two print options of the panel (abatement instructions, index summaries) and the filter
// values the layouts read; the header texts are the checks' (ConfereFiltros).
OpcoesLayouts LeOpcoesLayouts(const QCommandLineParser& parser, const FiltrosRelatorio& filtros);
