#pragma once

#include <stdint.h>

// The entry points of the report library, the only symbols the shared object exports.
//
// Order of calls: load the library; DBSync once with the host's open database handle (for the
// SQLite stand-in a sqlite3*); Ex_F_RTituloReceberAberto as often as the user opens the report;
// LibExit once after the last report window closed; unload. A host may also end its process
// without LibExit or without unloading, with report windows still open: when the host's
// QApplication is destroyed the library's windows go with it, and at exit nothing is left to do.
//
// The arguments keep the suite's signatures: the ignored words are still part of them. (The suite
// passes them in registers; on this platform's C calling convention the first arguments travel in
// registers as well.) No failure crosses this boundary: each entry point returns 0 on success and
// non-zero on failure.
//
// LibUltimoErro gives the text of the last call's failure (UTF-8; empty after a success). The
// pointer and its text stay valid until the next call of DBSync, Ex_F_RTituloReceberAberto or
// LibExit, or until the library is unloaded; a host that keeps the library loaded can still read
// it in its exit handlers. Copy the text to keep it longer.
//
// Plain C, so that hosts in any language can include it; installed as <titulosreceber.h>.
#define TITULOSRECEBER_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

TITULOSRECEBER_EXPORT int DBSync(uintptr_t ignorado1, void* handleBanco, uintptr_t ignorado3);
TITULOSRECEBER_EXPORT int Ex_F_RTituloReceberAberto(uintptr_t ignorado, unsigned char modal);
TITULOSRECEBER_EXPORT int LibExit(void);
TITULOSRECEBER_EXPORT const char* LibUltimoErro(void);

#ifdef __cplusplus
}
#endif
