#include "Exports.h"

#include "LibraryApplication.h"
#include "errors/ExceptionHandling.h"
#include "session/LibraryError.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Made when the library is loaded and freed only when it is unloaded: a host may still read the
// text from its own exit handlers, after this library's static objects are gone.
std::string* g_ultimoErro = nullptr;

std::string& ultimoErro() {
    return *g_ultimoErro;
}

// Set when the process exits with the library still loaded. On exit every exit handler runs
// (this one, and the destructors of the static objects of this library, of Qt and of the host)
// before the destructors of the loaded libraries; when the library is unloaded, its destructor
// runs first. So aoDescarregar knows whether Qt and the library's statics still exist.
bool g_processoTerminando = false;

void aoTerminarProcesso() {
    g_processoTerminando = true;
}

// Runs an entry point's work; whatever fails becomes a non-zero result and the error text.
template <typename F> int fronteira(F&& work) noexcept {
    try {
        ultimoErro().clear();
        work();
        return 0;
    } catch (const Abort&) {
        ultimoErro() = "Operação cancelada.";
    } catch (const std::exception& failure) {
        ultimoErro() = exceptionMessage(failure).toStdString();
    } catch (...) {
        ultimoErro() = "Erro desconhecido.";
    }
    return 1;
}

LibraryApplication& aplicacao() {
    if (LibraryApplication::instance() == nullptr) {
        throw LibraryError(QStringLiteral("A biblioteca não foi inicializada: o processo não tem "
                                          "interface gráfica (QApplication) "
                                          "nem tela disponível."));
    }
    return *LibraryApplication::instance();
}

// The attach initialisation runs while the host's process loads the library.
__attribute__((constructor)) void aoCarregar() {
    g_ultimoErro = new std::string;
    std::atexit(aoTerminarProcesso);
    fronteira([] { LibraryApplication::attach(); });
}

__attribute__((destructor)) void aoDescarregar() {
    if (g_processoTerminando) {
        // Too late to free anything: the objects it would take with it are already destroyed.
        // The system reclaims the memory; the host's connection is the host's.
        return;
    }
    fronteira([] { LibraryApplication::unload(); });
    delete std::exchange(g_ultimoErro, nullptr);
}

} // namespace

int DBSync(std::uintptr_t, void* handleBanco, std::uintptr_t) {
    return fronteira([&] { aplicacao().dbSync(handleBanco); });
}

int Ex_F_RTituloReceberAberto(std::uintptr_t, unsigned char modal) {
    return fronteira([&] { aplicacao().openReport(modal != 0); });
}

int LibExit() {
    return fronteira([] { aplicacao().libExit(); });
}

const char* LibUltimoErro() {
    return ultimoErro().c_str();
}
