#pragma once

#include "i18n/LangDispatcher.h"
#include "report/Generator.h"

#include <QElapsedTimer>
#include <QProgressDialog>

class QPushButton;

namespace db {
class Connection;
}
namespace i18n {
class LangTranslator;
}
namespace report {
class Report;
}

// TF_Progresso: the progress of one report run, a modal dialog owned by the report window that
// names the phase ("Consultando títulos…", "Gerando páginas… 12") and offers Cancelar.
//
// Nothing runs an event loop for it. While the object lives, the database connection's progress
// hook calls Passo(); during Gera() the report engine's progress callback does too. Passo() shows
// the dialog once the run has lasted Ajustes::atrasoMs since the first Fase(), and from then on
// lets the windows repaint and the button (or Esc, or the close box) be pressed, at most once
// every Ajustes::pinturaMs. A run shorter than the delay shows nothing. While the dialog shows it
// blocks every other window, so nothing else the user does can start while the run handles
// events.
//
// Once cancelled, every Passo() answers false: the running statement stops with
// db::QueryCancelled and the generation ends without a document. The hook is removed when the
// object goes.
class TF_Progresso : public QProgressDialog {
    Q_OBJECT
public:
    struct Ajustes {
        // How long a run goes before the dialog shows.
        int atrasoMs = 500;
        // Units of the database engine's work between two calls of its hook.
        int passosBanco = 10000;
        // Least time between two rounds of window events.
        int pinturaMs = 40;
    };

    // The hook goes on `conexao` (none: only the generation reports progress).
    TF_Progresso(QWidget* dono, db::Connection* conexao, Ajustes ajustes,
                 i18n::LangDispatcher* dispatcher = i18n::mainDispatcher());
    ~TF_Progresso() override;

    // Starts a phase with its text; the first one starts the clock of the delay.
    void Fase(const QString& texto);
    // Ends the showing until the next phase (before a message box, or when the run is done).
    void Termina();

    // Generates the report's pages in the phase "Gerando páginas…" with the count so far. A
    // cancellation, from the dialog or through a statement it stopped, gives a result without a
    // document marked cancelled. The showing ends with the generation, also when it fails.
    report::GenerationResult Gera(report::Report& report, report::GenerateOptions options = {});

    // A step of a phase that counts (a file being written): shows `texto` and makes one tick;
    // false once the run is cancelled.
    bool Avanca(const QString& texto);

    // One tick of the run; false once it is cancelled.
    bool Passo();
    bool Cancelado() const { return cancelado_; }
    // The language of the dialog's texts (its dispatcher's).
    int Lingua() const;

    QPushButton* B_Cancelar = nullptr;
    i18n::LangTranslator* siLang_F_Progresso = nullptr;

private:
    db::Connection* conexao_;
    Ajustes ajustes_;
    QElapsedTimer relogio_;
    QElapsedTimer ultimaRodada_;
    bool ativo_ = false;
    bool cancelado_ = false;
};
