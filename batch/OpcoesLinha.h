#pragma once

#include "reports/receivables/ConsultasRelatorio.h"
#include "reports/receivables/LayoutsRelatorio.h"

#include <QCommandLineParser>
#include <stdexcept>

// The filter panel of the report as command-line options with the names a finance user knows
// from it, and their defaults.

// A value that is not in the form its option takes; the message names the option and the form.
class OpcaoInvalida : public std::runtime_error {
public:
    explicit OpcaoInvalida(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()) {}
};

void DeclaraOpcoesFiltro(QCommandLineParser& parser);

// The run's filters and the layout options, from the parsed options. Throws OpcaoInvalida.
FiltrosRelatorio LeFiltros(const QCommandLineParser& parser);
OpcoesLayouts LeOpcoesLayouts(const QCommandLineParser& parser, const FiltrosRelatorio& filtros);
