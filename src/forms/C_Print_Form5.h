#pragma once

#include "i18n/LangDispatcher.h"

#include <QDialog>

class QAction;
class QFrame;
class QKeyEvent;
class QToolBar;
class QToolButton;

namespace i18n {
class LangTranslator;
}

// TF_Print_Form5: the base of the windows in which the user sets a report's parameters and asks
// for it on screen (B_Visualiza) or on the printer (B_Imprime).
//
// Frame: caption "Relatorio", fixed size 481 x 199 (a derived window calls setFixedSize with its
// own), system menu icon only, the white tool bar strip with B_Visualiza, B_Imprime, B_Exportar
// and B_Envia (hidden until a derived window that handles them calls MostraExportarEnvia),
// B_Sair and the ToolButton1 divider; ClientArea below the strip takes the
// derived window's controls (it has no layout; the derived window gives it one). Esc does not close
// the window. Keys are previewed with the Enter rule of the base windows (forms::applyEnterRule).
//
// Translation: siLang_F_Print_Form5 writes the tool bar's captions and hints, and the caption of a
// window of exactly this class, in the dispatcher's language, at once and whenever it changes. A
// derived window (it must declare Q_OBJECT) keeps its own caption, and its own controls keep their
// Portuguese texts in every language.
//
// The click guard: a derived window overrides B_VisualizaClick and B_ImprimeClick, and
// B_ExportarClick and B_EnviaClick when it shows those buttons (each receives the button clicked,
// so one handler can serve them all). The buttons do not call them directly but through
// ExecutaVisualiza / ExecutaImprime / ExecutaExportar / ExecutaEnvia, which
// 1. take the focus away from the window's focused control, so that the field being edited runs
//    its leaving logic first (also while the window is not the active one, when the toolkit itself
//    would tell the control nothing); if a control holds or takes the focus back (a TNumEdit out
//    of range, or an exit handler that rejected the value and put the focus back), the click is
//    cancelled silently; then ConfereCampos lets the derived window check again the values it
//    refused earlier (it throws to cancel the click);
// 2. cancel silently while BotaoClicado is set, i.e. while a handler of any of these buttons runs
//    (it may process events, e.g. while a preview is open);
// 3. set BotaoClicado, call the handler with the sender and clear BotaoClicado when it returns or
//    fails; a failure then goes on to the application's failure handler, and the window stays
//    usable.
//
// Key preview: while the window is shown it filters the application's events (so that it sees keys
// before its controls, including controls a derived window adds later); a hidden window filters
// nothing.
//
// Derived windows overriding FormShow, FormKeyPress or B_SairClick call the base one first. Every
// handler runs through the library's failure plumbing (guarded).
class TF_Print_Form5 : public QDialog {
    Q_OBJECT
public:
    // The translator attaches to the dispatcher given (by default the data module's); with none the
    // texts stay Portuguese until siLang_F_Print_Form5->setDispatcher is called.
    explicit TF_Print_Form5(QWidget* parent = nullptr,
                            i18n::LangDispatcher* dispatcher = i18n::mainDispatcher());

    // Whether a Visualiza, Imprime, Exportar or Envia handler is running.
    bool botaoClicado() const { return BotaoClicado; }
    // The language of the window's texts (its translator's dispatcher's; Portuguese without one).
    int Lingua() const;

    QWidget* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QToolButton* B_Visualiza = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_Exportar = nullptr;
    QToolButton* B_Envia = nullptr;
    QToolButton* B_Sair = nullptr;
    QWidget* ToolButton1 = nullptr;
    QWidget* ClientArea = nullptr;
    i18n::LangTranslator* siLang_F_Print_Form5 = nullptr;

protected:
    // Runs each time the window is shown; nothing in the base.
    virtual void FormShow() {}
    // Returns whether the key is swallowed.
    virtual bool FormKeyPress(QKeyEvent& key);
    // The derived window's report handlers; nothing in the base. Called only through the guard.
    virtual void B_VisualizaClick(QObject* sender);
    virtual void B_ImprimeClick(QObject* sender);
    virtual void B_ExportarClick(QObject* sender);
    virtual void B_EnviaClick(QObject* sender);
    virtual void B_SairClick();
    // Runs in the click guard after the field being edited was left: checks again the values the
    // window refused, and throws (Abort after a warning, or the failure) to cancel the click.
    // Nothing in the base.
    virtual void ConfereCampos() {}
    // Shows B_Exportar and B_Envia, for a window that handles them; the tool bar keeps its order.
    void MostraExportarEnvia();

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ExecutaVisualiza(QObject* sender);
    void ExecutaImprime(QObject* sender);
    void ExecutaExportar(QObject* sender);
    void ExecutaEnvia(QObject* sender);
    void executaGuardado(void (TF_Print_Form5::*handler)(QObject*), QObject* sender);

    bool BotaoClicado = false;
    QAction* acaoExportar_ = nullptr;
    QAction* acaoEnvia_ = nullptr;
};
