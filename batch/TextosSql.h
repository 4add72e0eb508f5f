#pragma once

#include "reports/receivables/ConsultasRelatorio.h"

#include <QList>
#include <cstdio>

// Writes the statements of a run as its database receives them, for whoever looks at a slow
// report: each query's name, its parameters with their values as Oracle literals (comment lines,
// so the text runs as it stands in a tool that binds them), then its text ended by "/".
void ImprimeTextosSql(std::FILE* saida, const QList<TConsultasRelatorio::TextoEnviado>& textos);
