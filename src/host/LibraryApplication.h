#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <memory>

class QApplication;
class TDataModule_Library;
class TF_Erro;
class TF_PesquisaGlobal5;
class TF_RTituloReceberAberto;

// The library's application object: a hidden window that owns the shared objects (the lookup
// dialog, the error window and the data module), the non-modal report windows, and everything else
// the library creates, so that what is not freed explicitly goes with it at unload. The process's
// QApplication belongs to the host; the library makes one only when the host has none.
//
// Lifetime: attach() when the library is loaded, dbSync() once the host hands over its
// connection, openReport() per report, libExit() before the host unloads the library, unload()
// when it is unloaded. When the host's QApplication is destroyed first, the instance (with every
// window of the library) goes at the start of that destructor.
class LibraryApplication : public QWidget {
    Q_OBJECT
public:
    enum class State { Attached, Synchronised, Released };

    // The one instance while the library is loaded (nullptr before attach, after unload and after
    // the host's QApplication is gone).
    static LibraryApplication* instance();
    static void attach();
    static void unload();

    State state() const { return state_; }

    void dbSync(void* databaseHandle);
    void openReport(bool modal);
    void libExit();

    // The instance variables of the shared objects, cleared before their object is freed.
    QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
    QPointer<TF_Erro> F_Erro;
    TDataModule_Library* DataModule_Library = nullptr;
    QPointer<TF_RTituloReceberAberto> F_RTituloReceberAberto;

private:
    LibraryApplication();
    ~LibraryApplication() override;

    void MostraRelatorio(TF_RTituloReceberAberto* window, bool modal);
    void mostraInconsistencias();

    State state_ = State::Attached;
};

// Whether the workstation clock lies within 0.125 day (3 hours) of the server clock, both bounds
// included, compared in whole seconds (the server's clock has no finer part).
bool relogiosProximos(const QDateTime& local, const QDateTime& servidor);
