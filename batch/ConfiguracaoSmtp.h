#pragma once

#include <QString>

#include <stdexcept>

// A mail that could not be sent: its settings are incomplete or wrong, or the server refused it
// or could not be reached. The message says which, in words an administrator acts on, and never
// carries the password.
class FalhaEnvio : public std::runtime_error {
public:
    explicit FalhaEnvio(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// The mail server of corvanta-report, read from its settings file and the environment; a variable
// that is set wins over the file. The file is the one named by CORVANTA_REPORT_SETTINGS, else
// ~/.config/corvanta/corvanta-report.ini ($XDG_CONFIG_HOME honoured):
//
//   [Smtp]
//   Server=smtp.example.com     CORVANTA_SMTP_SERVER
//   Port=587                    CORVANTA_SMTP_PORT      (default: 587, 465 for tls, 25 for none)
//   Security=starttls           CORVANTA_SMTP_SECURITY  starttls (default): the session must turn
//                                                       to TLS; tls: TLS from the first byte
//                                                       (smtps); none: plain SMTP, only to a
//                                                       relay that needs no password
//   User=relatorios@example.com CORVANTA_SMTP_USER      (none: no login)
//   From=relatorios@example.com CORVANTA_SMTP_FROM      (default: User, when it is an address)
//   CaFile=/etc/ssl/empresa.pem CORVANTA_SMTP_CA_FILE   (default: the system's authorities)
//
// The password is never a setting of the file nor an option: CORVANTA_SMTP_PASSWORD, else the
// file named by CORVANTA_SMTP_PASSWORD_FILE (refused when others may read it), else the
// credential "smtp-password" that systemd hands a service in $CREDENTIALS_DIRECTORY.
struct ConfiguracaoSmtp {
    enum class Seguranca { StartTls, Tls, Nenhuma };

    QString servidor;
    int porta = 587;
    Seguranca seguranca = Seguranca::StartTls;
    QString usuario;
    QString senha;
    QString remetente;
    QString autoridade;

    // Throws FalhaEnvio naming the setting that is missing or wrong.
    static ConfiguracaoSmtp Le();
    static QString ArquivoConfiguracao();
};
