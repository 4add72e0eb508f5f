#include "forms/EnvioEmail.h"

#include "i18n/Translations.h"

#include <QProcess>

namespace {

// Long enough for xdg-email to find no mail program and say so, short enough that a mail program
// it keeps in the foreground does not hold the window for long.
constexpr int kEsperaMs = 5000;

} // namespace

QString ProgramaEmail() {
    const QString programa = qEnvironmentVariable("CORVANTA_MAIL_PROGRAM");
    return programa.isEmpty() ? QStringLiteral("xdg-email") : programa;
}

bool EntregaAoEmail(const QString& arquivo, const QString& assunto, int lingua, QString* falha) {
    const QString programa = ProgramaEmail();
    // Not parented to a window: a program still running when the wait ends must outlive the
    // window (deleting a QProcess kills it); it deletes itself when the program ends.
    auto* processo = new QProcess;
    processo->setProgram(programa);
    processo->setArguments({QStringLiteral("--utf8"), QStringLiteral("--subject"), assunto,
                            QStringLiteral("--attach"), arquivo});
    processo->setStandardInputFile(QProcess::nullDevice());
    processo->setStandardOutputFile(QProcess::nullDevice());
    processo->setStandardErrorFile(QProcess::nullDevice());
    processo->start();
    if (!processo->waitForStarted()) {
        if (falha != nullptr)
            *falha = i18n::outputText(i18n::OutputText::MailMissing, lingua).arg(programa);
        delete processo;
        return false;
    }
    if (!processo->waitForFinished(kEsperaMs) && processo->state() == QProcess::Running) {
        QObject::connect(processo, &QProcess::finished, processo, &QObject::deleteLater);
        return true;
    }
    const bool entregue =
        processo->exitStatus() == QProcess::NormalExit && processo->exitCode() == 0;
    if (!entregue && falha != nullptr) {
        *falha =
            i18n::outputText(i18n::OutputText::MailExitCode, lingua)
                .arg(programa)
                .arg(processo->exitStatus() == QProcess::NormalExit ? processo->exitCode() : -1);
    }
    delete processo;
    return entregue;
}
