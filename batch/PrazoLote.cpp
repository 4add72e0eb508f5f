#include "PrazoLote.h"

#include "LimpezaSinais.h"
#include "OpcoesLinha.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <unistd.h>

#include <csignal>

namespace {

// How long the watchdog waits after the limit for the run to stop by itself.
constexpr unsigned kFolgaSegundos = 5;

QByteArray g_mensagem;

void aoEsgotar(int) {
    [[maybe_unused]] const ssize_t escrito =
        ::write(STDERR_FILENO, g_mensagem.constData(), static_cast<size_t>(g_mensagem.size()));
    limpeza::RemoveTodos();
    ::_exit(1);
}

} // namespace

int PrazoLote::LeSegundos(const QCommandLineParser& parser) {
    const QString texto = parser.value(QStringLiteral("tempo-limite")).trimmed();
    if (texto.isEmpty())
        return 0;
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,7}$"));
    const int segundos = numero.match(texto).hasMatch() ? texto.toInt() : 0;
    if (segundos < 1)
        throw OpcaoInvalida(
            QStringLiteral(
                "--tempo-limite: \"%1\" não é um número inteiro de segundos (1 ou mais).")
                .arg(texto));
    return segundos;
}

PrazoLote::PrazoLote(int segundos)
    : segundos_(segundos) {
    relogio_.start();
    if (segundos_ > 0) {
        g_mensagem = QStringLiteral("corvanta-report: %1\n").arg(mensagem()).toUtf8();
        std::signal(SIGALRM, aoEsgotar);
        ::alarm(static_cast<unsigned>(segundos_) + kFolgaSegundos);
    }
}

PrazoLote::~PrazoLote() {
    if (segundos_ > 0)
        ::alarm(0);
}

bool PrazoLote::esgotado() const {
    return segundos_ > 0 && relogio_.elapsed() >= qint64{segundos_} * 1000;
}

QString PrazoLote::mensagem() const {
    return QStringLiteral("o tempo limite de %1 s (--tempo-limite) se esgotou; nenhum arquivo foi "
                          "gravado.")
        .arg(segundos_);
}
