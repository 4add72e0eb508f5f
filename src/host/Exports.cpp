#include "Exports.h"

#include "LibraryApplication.h"
#include "errors/ExceptionHandling.h"
#include "session/LibraryError.h"

#include <string>

namespace {

std::string& ultimoErro() {
    static std::string text;
    return text;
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
    fronteira([] { LibraryApplication::attach(); });
}

__attribute__((destructor)) void aoDescarregar() {
    fronteira([] { LibraryApplication::unload(); });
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
