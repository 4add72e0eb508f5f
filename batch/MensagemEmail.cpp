#include "MensagemEmail.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// UTF-8 bytes of one encoded word: 52 base64 characters, so that "Subject: " and the word stay
// within the 78 characters a line should keep to.
constexpr qsizetype kBytesPorPalavra = 39;
// Percent-encoded characters of one RFC 2231 continuation.
constexpr qsizetype kCaracteresPorParte = 60;
// The longest text a header line holds as it is, within the 998 characters SMTP allows a line.
constexpr qsizetype kLinhaSimples = 900;

const QByteArray kDobra = QByteArrayLiteral("\r\n ");

// The text split into whole characters (a surrogate pair stays together), as UTF-8.
QList<QByteArray> caracteresUtf8(const QString& texto) {
    QList<QByteArray> caracteres;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const qsizetype n =
            texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate() ? 2
                                                                                                : 1;
        caracteres.append(texto.mid(i, n).toUtf8());
        i += n - 1;
    }
    return caracteres;
}

} // namespace

bool AsciiImprimivel(const QString& texto) {
    for (const QChar c : texto) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

bool EnderecoValido(const QString& endereco) {
    static const QRegularExpression forma(QStringLiteral(
        "^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]{1,64}@[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
        "(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    return endereco.size() <= 254 && forma.match(endereco).hasMatch();
}

QByteArray CampoCodificado(const QString& texto) {
    QString linha = texto;
    linha.replace(QRegularExpression(QStringLiteral("[\\r\\n\\t]+")), QStringLiteral(" "));
    // A text that looks like an encoded word is encoded too, so that no reader decodes it; so
    // is one too long for a line of its own, as encoded words fold.
    if (AsciiImprimivel(linha) && !linha.contains(QLatin1String("=?")) &&
        linha.size() <= kLinhaSimples)
        return linha.toLatin1();
    QList<QByteArray> palavras{QByteArray()};
    for (const QByteArray& caractere : caracteresUtf8(linha)) {
        if (palavras.last().size() + caractere.size() > kBytesPorPalavra)
            palavras.append(QByteArray());
        palavras.last() += caractere;
    }
    QByteArray campo;
    for (const QByteArray& palavra : palavras) {
        if (!campo.isEmpty())
            campo += kDobra;
        campo += "=?UTF-8?B?" + palavra.toBase64() + "?=";
    }
    return campo;
}

QByteArray DisposicaoAnexo(const QString& nome) {
    // RFC 2231's attribute characters stay as they are; everything else is %XX of UTF-8.
    const QByteArray codificado = nome.toUtf8().toPercentEncoding("!#$&+^`|");
    if (codificado.size() <= kCaracteresPorParte)
        return "attachment; filename*=UTF-8''" + codificado;
    QByteArray disposicao = "attachment";
    qsizetype inicio = 0;
    for (int parte = 0; inicio < codificado.size(); ++parte) {
        qsizetype fim = std::min(inicio + kCaracteresPorParte, codificado.size());
        // Never between the '%' of an escape and its two digits.
        for (qsizetype i = std::max(fim - 2, inicio); i < fim; ++i) {
            if (codificado[i] == '%' && i + 3 > fim) {
                fim = i;
                break;
            }
        }
        disposicao += ";" + kDobra + "filename*" + QByteArray::number(parte) +
                      "*=" + (parte == 0 ? "UTF-8''" : "") + codificado.mid(inicio, fim - inicio);
        inicio = fim;
    }
    return disposicao;
}
