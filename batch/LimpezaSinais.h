#pragma once

#include <QByteArray>

// The temporary files of a run, removed when a signal ends it (SIGINT, SIGTERM, SIGHUP) so that
// an interrupted run leaves nothing behind; the signal then ends the process as it would have.
// The names are kept as bytes in fixed storage, since a signal handler may do nothing but
// async-signal-safe calls (unlink).
namespace limpeza {

void InstalaSinais();
// False when the name does not fit the fixed storage (the caller then refuses the output).
bool Registra(const QByteArray& arquivo);
void Esquece(const QByteArray& arquivo);
// Async-signal-safe: unlinks every registered file.
void RemoveTodos();

} // namespace limpeza
