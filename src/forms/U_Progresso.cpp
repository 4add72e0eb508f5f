#include "forms/U_Progresso.h"

#include "i18n/LangTranslator.h"
#include "i18n/Translations.h"
#include "session/db/Connection.h"
#include "session/db/DatabaseError.h"

#include <QCoreApplication>
#include <QPushButton>

TF_Progresso::TF_Progresso(QWidget* dono, db::Connection* conexao, Ajustes ajustes,
                           i18n::LangDispatcher* dispatcher)
    : QProgressDialog(dono)
    , conexao_(conexao)
    , ajustes_(ajustes) {
    setObjectName(QStringLiteral("F_Progresso"));
    setWindowTitle(QStringLiteral("Aguarde"));
    setWindowModality(Qt::ApplicationModal);
    // The page count is unknown until the end: a busy bar.
    setRange(0, 0);
    setAutoClose(false);
    setAutoReset(false);
    setMinimumWidth(320);
    B_Cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    B_Cancelar->setObjectName(QStringLiteral("B_Cancelar"));
    setCancelButton(B_Cancelar);
    setMinimumDuration(ajustes_.atrasoMs);
    // The dialog's own timer would show it from whatever event loop runs next (the preview's,
    // say); the ticks decide when it shows.
    reset();
    // The close box and Esc cancel as the button does.
    connect(this, &QProgressDialog::canceled, this, [this] { cancelado_ = true; });

    siLang_F_Progresso = new i18n::LangTranslator(this, i18n::progressoTranslations(),
                                                  QStringLiteral("siLang_F_Progresso"));
    siLang_F_Progresso->setDispatcher(dispatcher);

    if (conexao_ != nullptr)
        conexao_->setProgressHook([this] { return Passo(); }, ajustes_.passosBanco);
}

TF_Progresso::~TF_Progresso() {
    if (conexao_ != nullptr)
        conexao_->setProgressHook({}, 0);
}

void TF_Progresso::Fase(const QString& texto) {
    setLabelText(texto);
    if (!relogio_.isValid())
        relogio_.start();
    ativo_ = true;
}

void TF_Progresso::Termina() {
    ativo_ = false;
    hide();
}

int TF_Progresso::Lingua() const {
    const i18n::LangDispatcher* dispatcher = siLang_F_Progresso->dispatcher();
    return dispatcher != nullptr ? dispatcher->activeLanguage() : int(i18n::Portuguese);
}

bool TF_Progresso::Passo() {
    if (cancelado_)
        return false;
    if (!ativo_)
        return true;
    if (!isVisible()) {
        if (relogio_.elapsed() < ajustes_.atrasoMs)
            return true;
        show();
        // Mapping a window again keeps its old place in the stack: without this, the preview
        // opened since the last phase would cover it.
        raise();
        activateWindow();
        ultimaRodada_.invalidate();
    }
    if (!ultimaRodada_.isValid() || ultimaRodada_.elapsed() >= ajustes_.pinturaMs) {
        QCoreApplication::processEvents();
        ultimaRodada_.start();
    }
    return !cancelado_;
}

bool TF_Progresso::Avanca(const QString& texto) {
    if (!ativo_)
        Fase(texto);
    else if (!ultimaRodada_.isValid() || ultimaRodada_.elapsed() >= ajustes_.pinturaMs)
        setLabelText(texto);
    return Passo();
}

report::GenerationResult TF_Progresso::Gera(report::Report& report,
                                            report::GenerateOptions options) {
    const QString texto = i18n::progressText(i18n::ProgressText::GeneratingPages, Lingua());
    // A window opened since the last phase (the preview) would cover the dialog and block its
    // button: it shows again, on top, at the next tick.
    hide();
    Fase(texto.arg(0));
    options.progress = [this, texto](const report::GenerationProgress& progresso) {
        setLabelText(texto.arg(progresso.pages));
        return Passo();
    };
    try {
        report::GenerationResult resultado = report::generate(report, options);
        Termina();
        return resultado;
    } catch (const db::QueryCancelled&) {
        Termina();
        return report::GenerationResult{nullptr, true};
    } catch (...) {
        Termina();
        throw;
    }
}
