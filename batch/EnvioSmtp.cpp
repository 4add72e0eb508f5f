#include "EnvioSmtp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

namespace {

// A connection that takes longer is not coming; a transfer that stalls this long is dead.
constexpr long kConexaoSegundos = 30;
constexpr long kParadoSegundos = 120;

struct Curl {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// libcurl's global state for the one transfer of a run, released after it.
struct BibliotecaCurl {
    const CURLcode codigo = curl_global_init(CURL_GLOBAL_DEFAULT);
    BibliotecaCurl() = default;
    BibliotecaCurl(const BibliotecaCurl&) = delete;
    BibliotecaCurl& operator=(const BibliotecaCurl&) = delete;
    ~BibliotecaCurl() {
        if (codigo == CURLE_OK)
            curl_global_cleanup();
    }
};

// The server's last refusal (a reply line with a 4xx or 5xx code), for the message. Only what
// the server sent is looked at, never what was sent to it (the login is there).
int guardaRecusa(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* recusa) {
    if (tipo != CURLINFO_HEADER_IN)
        return 0;
    const QByteArray linha = QByteArray(dados, static_cast<qsizetype>(tamanho)).trimmed();
    if (linha.size() >= 3 && (linha[0] == '4' || linha[0] == '5'))
        *static_cast<QString*>(recusa) = QString::fromUtf8(linha).remove(u'\r');
    return 0;
}

void confere(CURLcode codigo, const char* passo) {
    if (codigo != CURLE_OK)
        throw FalhaEnvio(
            QStringLiteral("não foi possível montar a mensagem (%1): %2")
                .arg(QLatin1String(passo), QString::fromUtf8(curl_easy_strerror(codigo))));
}

void acrescenta(std::unique_ptr<curl_slist, Curl>& lista, const QByteArray& linha) {
    curl_slist* nova = curl_slist_append(lista.get(), linha.constData());
    if (nova == nullptr)
        throw std::bad_alloc();
    lista.release();
    lista.reset(nova);
}

QString motivo(CURLcode codigo, const QString& detalhe, const QString& recusa,
               const ConfiguracaoSmtp& c) {
    const QString servidor = QStringLiteral("%1:%2").arg(c.servidor).arg(c.porta);
    const QString resposta =
        recusa.isEmpty() ? QString() : QStringLiteral(" O servidor respondeu: \"%1\".").arg(recusa);
    switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("o servidor de e-mail \"%1\" não foi encontrado (%2).")
            .arg(c.servidor, detalhe);
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("não foi possível conectar ao servidor de e-mail %1 (%2).")
            .arg(servidor, detalhe);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("o servidor de e-mail %1 recusou o usuário \"%2\" ou a senha.%3")
            .arg(servidor, c.usuario, resposta);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("o servidor de e-mail %1 não oferece STARTTLS, e a mensagem não vai "
                              "sem criptografia (para um servidor sem TLS: Security none).")
            .arg(servidor);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return QStringLiteral("o certificado do servidor de e-mail %1 não foi aceito (%2); a "
                              "autoridade que o assina vai em CORVANTA_SMTP_CA_FILE.")
            .arg(servidor, detalhe);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("a conexão TLS com o servidor de e-mail %1 falhou (%2).")
            .arg(servidor, detalhe);
    case CURLE_READ_ERROR:
        return QStringLiteral("não foi possível ler um dos arquivos anexos (%1).").arg(detalhe);
    default:
        break;
    }
    if (!recusa.isEmpty())
        return QStringLiteral("o servidor de e-mail %1 recusou a mensagem.%2")
            .arg(servidor, resposta);
    return QStringLiteral("o envio pelo servidor de e-mail %1 falhou (%2).").arg(servidor, detalhe);
}

// The date as a mail header carries it: "Mon, 06 Jul 2026 07:00:00 -0300".
QByteArray dataCabecalho(const QDateTime& agora) {
    const int minutos = agora.offsetFromUtc() / 60;
    return QLocale::c().toString(agora, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() +
           QByteArray(minutos < 0 ? "-" : "+") +
           QByteArray::number(std::abs(minutos) / 60).rightJustified(2, '0') +
           QByteArray::number(std::abs(minutos) % 60).rightJustified(2, '0');
}

QByteArray cercado(const QString& endereco) {
    return '<' + endereco.toLatin1() + '>';
}

} // namespace

void EnviaSmtp(const ConfiguracaoSmtp& c, const MensagemEmail& m) {
    // Declared first, so that it ends after every handle of the transfer.
    const BibliotecaCurl biblioteca;
    if (biblioteca.codigo != CURLE_OK)
        throw FalhaEnvio(QString::fromUtf8(curl_easy_strerror(biblioteca.codigo)));
    const std::unique_ptr<CURL, Curl> curl(curl_easy_init());
    if (!curl)
        throw std::bad_alloc();
    CURL* h = curl.get();

    const bool tlsDesdeInicio = c.seguranca == ConfiguracaoSmtp::Seguranca::Tls;
    const QByteArray url = (tlsDesdeInicio ? "smtps://" : "smtp://") + c.servidor.toLatin1() + ':' +
                           QByteArray::number(c.porta);
    confere(curl_easy_setopt(h, CURLOPT_URL, url.constData()), "URL");
    confere(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps"), "protocolos");
    confere(curl_easy_setopt(h, CURLOPT_USE_SSL,
                             c.seguranca == ConfiguracaoSmtp::Seguranca::Nenhuma
                                 ? static_cast<long>(CURLUSESSL_NONE)
                                 : static_cast<long>(CURLUSESSL_ALL)),
            "TLS");
    const QByteArray autoridade = QFile::encodeName(c.autoridade);
    if (!autoridade.isEmpty())
        confere(curl_easy_setopt(h, CURLOPT_CAINFO, autoridade.constData()), "autoridade");
    const QByteArray usuario = c.usuario.toUtf8();
    const QByteArray senha = c.senha.toUtf8();
    if (!usuario.isEmpty()) {
        confere(curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData()), "usuário");
        confere(curl_easy_setopt(h, CURLOPT_PASSWORD, senha.constData()), "senha");
    }
    confere(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConexaoSegundos), "prazo");
    confere(curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L), "prazo");
    confere(curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, kParadoSegundos), "prazo");
    confere(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L), "sinais");

    const QByteArray remetente = cercado(m.remetente);
    confere(curl_easy_setopt(h, CURLOPT_MAIL_FROM, remetente.constData()), "remetente");
    std::unique_ptr<curl_slist, Curl> destinatarios;
    QStringList cabecalhoPara;
    for (const QString& d : m.destinatarios) {
        acrescenta(destinatarios, cercado(d));
        cabecalhoPara << d;
    }
    confere(curl_easy_setopt(h, CURLOPT_MAIL_RCPT, destinatarios.get()), "destinatários");

    std::unique_ptr<curl_slist, Curl> cabecalho;
    const QString dominio = m.remetente.section(u'@', 1);
    acrescenta(cabecalho, "Date: " + dataCabecalho(QDateTime::currentDateTime()));
    acrescenta(cabecalho, "From: " + m.remetente.toLatin1());
    acrescenta(cabecalho, "To: " + cabecalhoPara.join(QStringLiteral(", ")).toLatin1());
    acrescenta(cabecalho, "Subject: " + CampoCodificado(m.assunto));
    acrescenta(cabecalho, "Message-ID: <" +
                              QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
                              dominio.toLatin1() + '>');
    confere(curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalho.get()), "cabeçalho");

    const std::unique_ptr<curl_mime, Curl> mime(curl_mime_init(h));
    if (!mime)
        throw std::bad_alloc();
    // The text: UTF-8 with CRLF line ends, which the quoted-printable encoder keeps as lines.
    QByteArray texto = m.texto.toUtf8();
    texto.replace("\r\n", "\n").replace("\n", "\r\n");
    curl_mimepart* parte = curl_mime_addpart(mime.get());
    confere(curl_mime_data(parte, texto.constData(), static_cast<size_t>(texto.size())), "texto");
    confere(curl_mime_type(parte, "text/plain; charset=utf-8"), "texto");
    confere(curl_mime_encoder(parte, "quoted-printable"), "texto");
    for (const MensagemEmail::Anexo& anexo : m.anexos) {
        parte = curl_mime_addpart(mime.get());
        confere(curl_mime_filedata(parte, QFile::encodeName(anexo.caminho).constData()), "anexo");
        confere(curl_mime_type(parte, anexo.tipo.constData()), "anexo");
        confere(curl_mime_encoder(parte, "base64"), "anexo");
        const QString nome = QFileInfo(anexo.caminho).fileName();
        if (AsciiImprimivel(nome)) {
            confere(curl_mime_filename(parte, nome.toLatin1().constData()), "anexo");
        } else {
            confere(curl_mime_filename(parte, nullptr), "anexo");
            std::unique_ptr<curl_slist, Curl> disposicao;
            acrescenta(disposicao, "Content-Disposition: " + DisposicaoAnexo(nome));
            confere(curl_mime_headers(parte, disposicao.release(), 1), "anexo");
        }
    }
    confere(curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get()), "mensagem");

    QString recusa;
    char detalhe[CURL_ERROR_SIZE] = {};
    confere(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detalhe), "erros");
    confere(curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, guardaRecusa), "respostas");
    confere(curl_easy_setopt(h, CURLOPT_DEBUGDATA, &recusa), "respostas");
    confere(curl_easy_setopt(h, CURLOPT_VERBOSE, 1L), "respostas");

    const CURLcode resultado = curl_easy_perform(h);
    if (resultado != CURLE_OK) {
        const QString texto = detalhe[0] != '\0' ? QString::fromUtf8(detalhe).trimmed()
                                                 : QString::fromUtf8(curl_easy_strerror(resultado));
        throw FalhaEnvio(motivo(resultado, texto, recusa, c));
    }
}
