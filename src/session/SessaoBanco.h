#pragma once

#include <QString>

// Reads the host's session parameters from ZENTA.ZENTA_SESSION (rows whose NAME begins with
// "*BDE*", in N_VALUE order), returns them as NAME=VALUE lines separated by CR LF with every
// "*BDE*" removed from the names, and deletes those rows, so each set of rows is read once.
QString LeParametrosSessao();

// The statements that prepare a session the library opened by itself, run one after the other on
// one query: enable the configured database role (skipped when no role is configured), set the
// session's language and formats, and make `empresaPadrao` (the "DEFAULT COMPANY" parameter;
// 1 when empty or not a number) the current company. The first failure stops the rest.
void ExecutaComandosAposConexao(const QString& papel, const QString& senhaPapel,
                                const QString& empresaPadrao);
