#include "LimpezaSinais.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace limpeza {

namespace {

// One temporary for each output format and one for standard output's copy.
constexpr int kMaximo = 4;
char g_nomes[kMaximo][PATH_MAX];
volatile std::sig_atomic_t g_usados[kMaximo];

void aoSinal(int sinal) {
    RemoveTodos();
    std::signal(sinal, SIG_DFL);
    std::raise(sinal);
}

} // namespace

void InstalaSinais() {
    for (const int sinal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(sinal, aoSinal);
}

bool Registra(const QByteArray& arquivo) {
    if (arquivo.size() >= PATH_MAX)
        return false;
    for (int i = 0; i < kMaximo; ++i) {
        if (!g_usados[i]) {
            std::memcpy(g_nomes[i], arquivo.constData(), static_cast<size_t>(arquivo.size()) + 1);
            // The handler reads a slot's name only after seeing it used.
            std::atomic_signal_fence(std::memory_order_release);
            g_usados[i] = 1;
            return true;
        }
    }
    return false;
}

void Esquece(const QByteArray& arquivo) {
    for (int i = 0; i < kMaximo; ++i) {
        if (g_usados[i] && arquivo == g_nomes[i])
            g_usados[i] = 0;
    }
}

void RemoveTodos() {
    for (int i = 0; i < kMaximo; ++i) {
        if (g_usados[i])
            ::unlink(g_nomes[i]);
    }
}

} // namespace limpeza
