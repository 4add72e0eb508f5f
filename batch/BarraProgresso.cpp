#include "BarraProgresso.h"

#include "i18n/Translations.h"
#include "session/db/Connection.h"

#include <unistd.h>

namespace {

// Units of the database engine's work between two calls of the hook, and the least time between
// two drawings: a terminal line redrawn more often only flickers.
constexpr int kPassosBanco = 10000;
constexpr int kIntervaloMs = 100;
constexpr int kLargura = 20;
constexpr int kBloco = 5;

} // namespace

BarraProgresso::BarraProgresso(std::FILE* saida, int lingua, db::Connection* conexao,
                               std::function<bool()> continua)
    : saida_(saida)
    , lingua_(lingua)
    , conexao_(conexao)
    , continua_(std::move(continua))
    , ativa_(isatty(fileno(saida)) == 1) {
    if (usaGancho()) {
        conexao_->setProgressHook(
            [this] {
                desenha(false);
                return !continua_ || continua_();
            },
            kPassosBanco);
    }
}

BarraProgresso::~BarraProgresso() {
    if (usaGancho())
        conexao_->setProgressHook({}, 0);
    Termina();
}

void BarraProgresso::Fase(const QString& texto) {
    fase_ = texto;
    desenha(true);
}

report::GenerationResult BarraProgresso::Gera(report::Report& report,
                                              report::GenerateOptions options) {
    const QString texto = i18n::progressText(i18n::ProgressText::GeneratingPages, lingua_);
    Fase(texto.arg(0));
    if (ativa_ || continua_) {
        options.progress = [this, texto](const report::GenerationProgress& progresso) {
            fase_ = texto.arg(progresso.pages);
            desenha(false);
            return !continua_ || continua_();
        };
    }
    return report::generate(report, options);
}

bool BarraProgresso::Avanca(const QString& texto) {
    if (ativa_ && (!ultimoDesenho_.isValid() || ultimoDesenho_.elapsed() >= kIntervaloMs)) {
        fase_ = texto;
        desenha(true);
    }
    return !continua_ || continua_();
}

bool BarraProgresso::usaGancho() const {
    return (ativa_ || continua_) && conexao_ != nullptr;
}

void BarraProgresso::Termina() {
    if (!desenhada_)
        return;
    std::fputs("\r\033[K", saida_);
    std::fflush(saida_);
    desenhada_ = false;
}

void BarraProgresso::desenha(bool agora) {
    if (!ativa_)
        return;
    if (!agora && ultimoDesenho_.isValid() && ultimoDesenho_.elapsed() < kIntervaloMs)
        return;
    ultimoDesenho_.start();
    // The amount of work is unknown until the end: a block going back and forth.
    const int curso = kLargura - kBloco;
    const int posicao = passo_ % (2 * curso);
    const int inicio = posicao <= curso ? posicao : 2 * curso - posicao;
    ++passo_;
    QString barra(kLargura, u' ');
    for (int i = 0; i < kBloco; ++i)
        barra[inicio + i] = u'=';
    const QString linha = QStringLiteral("\r\033[K[%1] %2").arg(barra, fase_);
    std::fputs(linha.toUtf8().constData(), saida_);
    std::fflush(saida_);
    desenhada_ = true;
}
