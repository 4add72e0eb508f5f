#include "ConfiguracaoSmtp.h"

#include "MensagemEmail.h"

#include "export/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A password is a line; anything longer than this is not a password file.
constexpr qint64 kMaiorSenha = 4096;

struct Valor {
    QString texto;
    QString origem; // the variable or the file's key, for messages
};

Valor valorSmtp(const QSettings& arquivo, const char* variavel, const char* chave) {
    const QString ambiente = qEnvironmentVariable(variavel).trimmed();
    if (!ambiente.isEmpty())
        return {ambiente, QString::fromLatin1(variavel)};
    return {arquivo.value(QStringLiteral("Smtp/") + QLatin1String(chave)).toString().trimmed(),
            QStringLiteral("Smtp/%1 em %2").arg(QLatin1String(chave), arquivo.fileName())};
}

// A host name (or an address) that goes into the transfer's URL as it is: nothing that could
// end the host part or add a user, a path or a query.
QString servidorValido(const Valor& v) {
    static const QRegularExpression nome(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*"
                       "[A-Za-z0-9])?)*\\.?$"));
    if (nome.match(v.texto).hasMatch())
        return v.texto;
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*$"));
    if (ipv6.match(v.texto).hasMatch())
        return u'[' + v.texto + u']';
    throw FalhaEnvio(
        QStringLiteral("%1: \"%2\" não é um nome de servidor.").arg(v.origem, v.texto));
}

// The password file's text without its line end. `privado`: refused when its group or others
// may read it, as ssh refuses a key file others can read.
QString leSenha(const QString& caminho, const QString& origem, bool privado) {
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FalhaEnvio(QStringLiteral("%1: não foi possível ler \"%2\": %3")
                             .arg(origem, caminho, tableexport::systemReason(errno)));
    QFile arquivo;
    arquivo.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw FalhaEnvio(QStringLiteral("%1: \"%2\" não é um arquivo.").arg(origem, caminho));
    if (privado && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw FalhaEnvio(
            QStringLiteral("%1: outros usuários podem ler \"%2\"; deixe-o só para o dono "
                           "(chmod 600).")
                .arg(origem, caminho));
    QByteArray texto = arquivo.read(kMaiorSenha + 1);
    if (texto.size() > kMaiorSenha)
        throw FalhaEnvio(
            QStringLiteral("%1: \"%2\" não é um arquivo de senha.").arg(origem, caminho));
    while (texto.endsWith('\n') || texto.endsWith('\r'))
        texto.chop(1);
    return QString::fromUtf8(texto);
}

QString senhaSmtp() {
    const QString ambiente = qEnvironmentVariable("CORVANTA_SMTP_PASSWORD");
    if (!ambiente.isEmpty())
        return ambiente;
    const QString arquivo = qEnvironmentVariable("CORVANTA_SMTP_PASSWORD_FILE");
    if (!arquivo.isEmpty())
        return leSenha(arquivo, QStringLiteral("CORVANTA_SMTP_PASSWORD_FILE"), true);
    // systemd makes the credentials folder readable by the service alone.
    const QString credenciais = qEnvironmentVariable("CREDENTIALS_DIRECTORY");
    if (!credenciais.isEmpty()) {
        const QString caminho = QDir(credenciais).filePath(QStringLiteral("smtp-password"));
        if (QFile::exists(caminho))
            return leSenha(caminho, QStringLiteral("CREDENTIALS_DIRECTORY"), false);
    }
    return {};
}

} // namespace

QString ConfiguracaoSmtp::ArquivoConfiguracao() {
    const QString ambiente = qEnvironmentVariable("CORVANTA_REPORT_SETTINGS");
    if (!ambiente.isEmpty())
        return ambiente;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("corvanta/corvanta-report.ini"));
}

ConfiguracaoSmtp ConfiguracaoSmtp::Le() {
    const QSettings arquivo(ArquivoConfiguracao(), QSettings::IniFormat);
    ConfiguracaoSmtp c;

    const Valor servidor = valorSmtp(arquivo, "CORVANTA_SMTP_SERVER", "Server");
    if (servidor.texto.isEmpty())
        throw FalhaEnvio(QStringLiteral("falta o servidor de e-mail: defina CORVANTA_SMTP_SERVER "
                                        "ou Server no grupo [Smtp] de %1.")
                             .arg(arquivo.fileName()));
    c.servidor = servidorValido(servidor);

    const Valor seguranca = valorSmtp(arquivo, "CORVANTA_SMTP_SECURITY", "Security");
    const QString modo = seguranca.texto.toLower();
    if (modo.isEmpty() || modo == QLatin1String("starttls")) {
        c.seguranca = Seguranca::StartTls;
        c.porta = 587;
    } else if (modo == QLatin1String("tls")) {
        c.seguranca = Seguranca::Tls;
        c.porta = 465;
    } else if (modo == QLatin1String("none")) {
        c.seguranca = Seguranca::Nenhuma;
        c.porta = 25;
    } else {
        throw FalhaEnvio(QStringLiteral("%1: \"%2\" não é um de: starttls, tls, none.")
                             .arg(seguranca.origem, seguranca.texto));
    }

    if (const Valor porta = valorSmtp(arquivo, "CORVANTA_SMTP_PORT", "Port");
        !porta.texto.isEmpty()) {
        bool ok = false;
        c.porta = porta.texto.toInt(&ok);
        if (!ok || c.porta < 1 || c.porta > 65535)
            throw FalhaEnvio(QStringLiteral("%1: \"%2\" não é uma porta (1 a 65535).")
                                 .arg(porta.origem, porta.texto));
    }

    c.usuario = valorSmtp(arquivo, "CORVANTA_SMTP_USER", "User").texto;
    if (!c.usuario.isEmpty()) {
        if (c.seguranca == Seguranca::Nenhuma)
            throw FalhaEnvio(QStringLiteral("o servidor de e-mail sem TLS (Security none) não "
                                            "recebe usuário e senha, que iriam sem criptografia: "
                                            "use starttls ou tls, ou um servidor sem login."));
        c.senha = senhaSmtp();
        if (c.senha.isEmpty())
            throw FalhaEnvio(QStringLiteral("falta a senha do usuário \"%1\" do servidor de "
                                            "e-mail: defina CORVANTA_SMTP_PASSWORD, "
                                            "CORVANTA_SMTP_PASSWORD_FILE ou a credencial "
                                            "smtp-password do systemd.")
                                 .arg(c.usuario));
    }

    Valor remetente = valorSmtp(arquivo, "CORVANTA_SMTP_FROM", "From");
    if (remetente.texto.isEmpty() && EnderecoValido(c.usuario))
        remetente = {c.usuario, QStringLiteral("CORVANTA_SMTP_USER")};
    if (remetente.texto.isEmpty())
        throw FalhaEnvio(QStringLiteral("falta o remetente: defina CORVANTA_SMTP_FROM ou From no "
                                        "grupo [Smtp] de %1.")
                             .arg(arquivo.fileName()));
    if (!EnderecoValido(remetente.texto))
        throw FalhaEnvio(QStringLiteral("%1: \"%2\" não é um endereço de e-mail.")
                             .arg(remetente.origem, remetente.texto));
    c.remetente = remetente.texto;

    if (const Valor ca = valorSmtp(arquivo, "CORVANTA_SMTP_CA_FILE", "CaFile");
        !ca.texto.isEmpty()) {
        if (!QFile::exists(ca.texto))
            throw FalhaEnvio(
                QStringLiteral("%1: o arquivo \"%2\" não existe.").arg(ca.origem, ca.texto));
        c.autoridade = ca.texto;
    }
    return c;
}
