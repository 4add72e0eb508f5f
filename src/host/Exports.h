#pragma once

#include <cstdint>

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
#define TITULOSRECEBER_EXPORT extern "C" __attribute__((visibility("default")))

TITULOSRECEBER_EXPORT int DBSync(std::uintptr_t ignorado1, void* handleBanco,
                                 std::uintptr_t ignorado3);
TITULOSRECEBER_EXPORT int Ex_F_RTituloReceberAberto(std::uintptr_t ignorado, unsigned char modal);
TITULOSRECEBER_EXPORT int LibExit();
TITULOSRECEBER_EXPORT const char* LibUltimoErro();
