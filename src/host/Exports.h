#pragma once

#include <cstdint>

// The entry points of the report library, the only symbols the shared object exports.
//
// Order of calls: load the library; DBSync once with the host's open database handle (for the
// SQLite stand-in a sqlite3*); Ex_F_RTituloReceberAberto as often as the user opens the report;
// LibExit once after the last report window closed; unload.
//
// The arguments keep the suite's signatures: the ignored words are still part of them. (The suite
// passes them in registers; on this platform's C calling convention the first arguments travel in
// registers as well.) No failure crosses this boundary: each entry point returns 0 on success and
// non-zero on failure, and LibUltimoErro then gives the failure's text (UTF-8, valid until the
// next call).
#define TITULOSRECEBER_EXPORT extern "C" __attribute__((visibility("default")))

TITULOSRECEBER_EXPORT int DBSync(std::uintptr_t ignorado1, void* handleBanco,
                                 std::uintptr_t ignorado3);
TITULOSRECEBER_EXPORT int Ex_F_RTituloReceberAberto(std::uintptr_t ignorado, unsigned char modal);
TITULOSRECEBER_EXPORT int LibExit();
TITULOSRECEBER_EXPORT const char* LibUltimoErro();
