#include "LibraryApplication.h"

#include "errors/ExceptionHandling.h"
#include "errors/U_Erro.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "reports/receivables/U_RTituloReceberAberto.h"
#include "session/FormatSettings.h"
#include "session/LibraryError.h"
#include "session/U_Datamodule_Library.h"
#include "session/U_RotinasBanco.h"
#include "session/db/DayNumber.h"

#include <QApplication>
#include <QScopeGuard>
#include <cmath>
#include <utility>

namespace {

// Plain pointers: nothing destroys them with the process's static objects, so they stay readable
// to the very end of the process.
LibraryApplication* g_current = nullptr;
// The QApplication the library made because the host had none.
QApplication* g_ownApplication = nullptr;

int g_argc = 1;
char g_name[] = "titulosreceber";
char* g_argv[] = {g_name, nullptr};

constexpr double kToleranciaRelogio = 0.125; // day: 3 hours

} // namespace

bool relogiosProximos(const QDateTime& local, const QDateTime& servidor) {
    // The server's clock comes in whole seconds; the workstation's milliseconds are dropped, so
    // that "exactly three hours apart" passes both ways. Counted in integers, as the day numbers
    // would, so that nothing is lost to floating point.
    const auto segundos = [](const QDateTime& momento) {
        return db::dayNumberEpoch().daysTo(momento.date()) * 86400 +
               momento.time().msecsSinceStartOfDay() / 1000;
    };
    const qint64 tolerancia = std::llround(kToleranciaRelogio * 86400.0);
    return std::llabs(segundos(local) - segundos(servidor)) <= tolerancia;
}

LibraryApplication* LibraryApplication::instance() {
    return g_current;
}

void LibraryApplication::attach() {
    if (g_current != nullptr) {
        return;
    }
    if (QApplication::instance() == nullptr) {
        // Without a window system Qt would end the host's process; the library stays unattached
        // instead and its entry points say why.
        if (qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
            qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            return;
        }
        g_ownApplication = new QApplication(g_argc, g_argv);
    } else {
        // The host's application object goes first when the host ends without unloading the
        // library: its destructor calls this first, while it still works, so that the library's
        // windows go with it rather than outlive it.
        qAddPostRoutine(&LibraryApplication::unload);
    }
    g_current = new LibraryApplication();
}

void LibraryApplication::unload() {
    // Qt must not call into the library once it is unloaded.
    qRemovePostRoutine(&LibraryApplication::unload);
    delete std::exchange(g_current, nullptr);
    delete std::exchange(g_ownApplication, nullptr);
}

LibraryApplication::LibraryApplication() {
    setObjectName(QStringLiteral("Application"));
    // The shared windows, then the data module, then the library's date format.
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5(this);
    F_Erro = new TF_Erro(this);
    F_Erro->setListaInconsistencias([this] { mostraInconsistencias(); });
    DataModule_Library = new TDataModule_Library(this);
    formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
}

LibraryApplication::~LibraryApplication() {
    if (state_ != State::Released) {
        libExit();
    }
    setFailureHandler({});
}

void LibraryApplication::dbSync(void* databaseHandle) {
    if (state_ == State::Released) {
        throw LibraryError(QStringLiteral("A biblioteca já foi liberada (LibExit)."));
    }
    if (databaseHandle == nullptr) {
        throw LibraryError(QStringLiteral("DBSync recebeu um handle de banco de dados nulo."));
    }
    // The hidden main window needs its window handle before any library window shows.
    (void)winId();
    QPointer<TF_Erro> erro = F_Erro;
    setFailureHandler([erro](const QString& message) {
        if (erro) {
            erro->Translate(message);
        } else {
            throw LibraryError(message);
        }
    });
    DataModule_Library->Sincroniza(databaseHandle);
    state_ = State::Synchronised;
}

void LibraryApplication::openReport(bool modal) {
    switch (state_) {
    case State::Attached:
        throw LibraryError(QStringLiteral("Chame DBSync antes de abrir o relatório."));
    case State::Released:
        throw LibraryError(QStringLiteral("A biblioteca já foi liberada (LibExit)."));
    case State::Synchronised:
        break;
    }
    auto* window = new TF_RTituloReceberAberto(this, F_PesquisaGlobal5);
    F_RTituloReceberAberto = window;
    MostraRelatorio(window, modal);
}

void LibraryApplication::MostraRelatorio(TF_RTituloReceberAberto* window, bool modal) {
    const QDateTime servidor = DataServidor();
    const QDateTime local = QDateTime::currentDateTime();
    if (!modal) {
        window->show();
        return;
    }
    std::unique_ptr<TF_RTituloReceberAberto> owned(window);
    if (relogiosProximos(local, servidor)) {
        window->exec();
    } else {
        showWarning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    }
}

void LibraryApplication::mostraInconsistencias() {
    // Owned by the application object, so that even a failure below cannot leave it behind; it is
    // freed once its pending messages are processed.
    QPointer<TF_ProcessarContabilizacaoInconsistencia> lista;
    const auto libera = qScopeGuard([&lista] {
        if (lista)
            lista->deleteLater();
    });
    lista = new TF_ProcessarContabilizacaoInconsistencia(this);
    lista->reabreInconsistencias();
    if (!lista->semInconsistencias())
        lista->exec();
}

void LibraryApplication::libExit() {
    if (state_ == State::Released) {
        return;
    }
    setFailureHandler({});
    // Each instance variable is cleared before its object goes.
    TF_PesquisaGlobal5* pesquisa = F_PesquisaGlobal5;
    F_PesquisaGlobal5 = nullptr;
    delete pesquisa;
    TF_Erro* erro = F_Erro;
    F_Erro = nullptr;
    delete erro;
    TDataModule_Library* dataModule = DataModule_Library;
    DataModule_Library = nullptr;
    delete dataModule;
    state_ = State::Released;
}
