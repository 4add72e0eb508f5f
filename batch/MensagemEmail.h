#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One mail of a run: a short plain text and the files as attachments. EnvioSmtp hands it to
// libcurl, which encodes the parts' contents; what a mail reader must decode in the header fields
// (a subject or a file name outside ASCII) is encoded here.
struct MensagemEmail {
    struct Anexo {
        QString caminho; // the file on disk; the attachment takes its name
        QByteArray tipo; // its media type, from the format written, not from the name
    };

    QString remetente;
    QStringList destinatarios;
    QString assunto;
    QString texto; // lines separated by '\n'
    QList<Anexo> anexos;
};

// An address as the envelope and the header fields carry it: local part and domain in ASCII,
// without spaces, brackets, quotes or commas. Anything else could not be written into an SMTP
// command or a header field without changing what it says.
bool EnderecoValido(const QString& endereco);

// The value of a header field for an unstructured text: the text itself when it is printable
// ASCII of a reasonable length, else RFC 2047 encoded words (UTF-8, base64) of at most 75
// characters, each on its own folded line; line ends in the text become spaces.
QByteArray CampoCodificado(const QString& texto);

// The Content-Disposition value of an attachment named `nome` (no folder) in the RFC 2231 form
// (UTF-8, percent-encoded, split into numbered continuations on folded lines). libcurl writes a
// name only as a quoted string, which is right for printable ASCII alone.
QByteArray DisposicaoAnexo(const QString& nome);

// Characters 32 to 126 only.
bool AsciiImprimivel(const QString& texto);
