/*
 * Parses the day limits, names the bands they form and adds up pending documents per index and
 * band. Rows must arrive in print order, because a document is recognised only by comparing a row
 * with the one before it. Each counted document goes into both a group sum and a run total;
 * closing a group hands over the first and leaves the second growing. With n limits there are n +
 * 2 bands, and band numbers, names and sum vectors all use that same indexing.
 */
#include "FaixasAtraso.h"

#include <algorithm>
#include <numeric>

namespace {

QString regra(const QString& texto, QChar separador, int lingua) {
    static const char* const mensagens[] = {
        "Faixas de atraso: \"%1\" não vale. Informe de 1 a %2 limites em dias, números inteiros "
        "maiores que zero em ordem crescente, separados por \"%3\".",
        "Tramos de antigüedad: \"%1\" no es válido. Informe de 1 a %2 límites en días, números "
        "enteros mayores que cero en orden creciente, separados por \"%3\".",
        "Ageing bands: \"%1\" is not valid. Enter 1 to %2 limits in days, whole numbers greater "
        "than zero in ascending order, separated by \"%3\".",
    };
    // Languages 1 to 3 map to entries 0 to 2; any other number falls back to the first message.
    const int i = lingua >= 1 && lingua <= 3 ? lingua - 1 : 0;
    return QString::fromUtf8(mensagens[i])
        .arg(texto)
        .arg(kMaximoLimitesFaixas)
        .arg(QString(separador));
}

} // namespace

const QList<int>& LimitesFaixasPadrao() {
    static const QList<int> limites = {30, 60, 90, 120};
    return limites;
}

QList<int> LeLimitesFaixas(const QString& texto, QChar separador, int lingua) {
    const QStringList partes = texto.split(separador);
    if (texto.trimmed().isEmpty() || partes.size() > kMaximoLimitesFaixas)
        throw LimitesFaixasInvalidos(regra(texto, separador, lingua));
    QList<int> limites;
    // Empty parts are kept by the split, so "30;;60" is refused, while blanks around a number are
    // trimmed away.
    for (const QString& parte : partes) {
        const QString numero = parte.trimmed();
        // Five digits keep far from overflow; no one ages receivables by centuries.
        const bool digitos = !numero.isEmpty() && numero.size() <= 5 &&
                             std::all_of(numero.begin(), numero.end(),
                                         [](QChar c) { return c >= u'0' && c <= u'9'; });
        // Unreadable text becomes 0, so the one test below refuses it together with zero.
        // "30;60;60" fails there too, as each limit must exceed the previous one.
        const int dias = digitos ? numero.toInt() : 0;
        if (dias <= 0 || (!limites.isEmpty() && dias <= limites.back()))
            throw LimitesFaixasInvalidos(regra(texto, separador, lingua));
        limites.push_back(dias);
    }
    return limites;
}

QString TextoLimitesFaixas(const QList<int>& limites, QChar separador) {
    QStringList partes;
    for (const int dias : limites)
        partes << QString::number(dias);
    return partes.join(separador);
}

QStringList NomesFaixas(const QList<int>& limites) {
    QStringList nomes{QStringLiteral("A vencer")};
    int inicio = 1;
    for (const int limite : limites) {
        // A band one day wide gets a single number: limits 1 and 30 give "1 dia", "2 a 30 dias"
        // and "Acima de 30 dias" after "A vencer".
        nomes << (inicio == limite
                      ? QStringLiteral("%1 dia%2").arg(limite).arg(limite > 1 ? "s" : "")
                      : QStringLiteral("%1 a %2 dias").arg(inicio).arg(limite));
        inicio = limite + 1;
    }
    if (!limites.isEmpty())
        nomes << QStringLiteral("Acima de %1 dias").arg(limites.back());
    return nomes;
}

int FaixaDoAtraso(const QVariant& diasAtraso, const QList<int>& limites) {
    if (diasAtraso.isNull() || !diasAtraso.isValid())
        return 0;
    const double dias = diasAtraso.toDouble();
    if (dias <= 0)
        return 0;
    int faixa = 1;
    for (const int limite : limites) {
        // Upper limits are inclusive: with 30, 60, 90 and 120, day 30 falls in band 1, day 31 in
        // band 2 and day 121 runs through the loop to band 5.
        if (dias <= limite)
            return faixa;
        ++faixa;
    }
    return faixa;
}

double TotaisFaixas::totalPendente() const {
    return std::accumulate(pendente.begin(), pendente.end(), 0.0);
}

double TotaisFaixas::totalAtualizado() const {
    return std::accumulate(atualizado.begin(), atualizado.end(), 0.0);
}

int TotaisFaixas::totalDocumentos() const {
    return std::accumulate(documentos.begin(), documentos.end(), 0);
}

void SomaFaixas::adiciona(double indice, int faixa, double pendente, double atualizado) {
    TotaisFaixas& t = indices_[indice];
    // The first amount of an index sizes its vectors. `faixa` is not checked, so it must lie
    // between 0 and faixas_ - 1.
    if (t.pendente.empty()) {
        t.pendente.assign(size_t(faixas_), 0.0);
        t.atualizado.assign(size_t(faixas_), 0.0);
        t.documentos.assign(size_t(faixas_), 0);
    }
    t.pendente[size_t(faixa)] += pendente;
    t.atualizado[size_t(faixa)] += atualizado;
    ++t.documentos[size_t(faixa)];
}

// `limites_` is declared first and thus initialised before its size is used; four limits give six
// bands.
FaixasAtraso::FaixasAtraso(QList<int> limites)
    : limites_(std::move(limites))
    , grupo_(int(limites_.size()) + 2)
    , total_(int(limites_.size()) + 2) {}

bool FaixasAtraso::novoDocumento(double titulo, const QString& tipo) {
    // `temAnterior_` makes the very first row count as new even if its key is 0 and its kind
    // empty, which would equal the initial values.
    const bool continuacao = temAnterior_ && tituloAnterior_ == titulo && tipoAnterior_ == tipo;
    temAnterior_ = true;
    tituloAnterior_ = titulo;
    if (!continuacao)
        tipoAnterior_ = tipo;
    return !continuacao;
}

void FaixasAtraso::linha(double titulo, const std::function<QVariant(const QString&)>& coluna) {
    if (!novoDocumento(titulo, coluna(QStringLiteral("TIPO_DOC")).toString()))
        return;
    const double pendente = coluna(QStringLiteral("VALOR_PENDENTE")).toDouble();
    if (pendente == 0)
        return;
    const int faixa = FaixaDoAtraso(coluna(QStringLiteral("DIAS_ATRASO")), limites_);
    const double indice = coluna(QStringLiteral("CODIGO_INDICE")).toDouble();
    const double atualizado = coluna(QStringLiteral("VALOR_ATUALIZADO")).toDouble();
    grupo_.adiciona(indice, faixa, pendente, atualizado);
    total_.adiciona(indice, faixa, pendente, atualizado);
}

void FaixasAtraso::linha(const LinhaFaixa& linha) {
    // The document test stands first so that it runs for every row: a document whose first row has
    // nothing pending is still remembered, and its later rows are not counted.
    if (!novoDocumento(linha.titulo, linha.tipoDocumento) || linha.pendente == 0)
        return;
    const int faixa = FaixaDoAtraso(linha.diasAtraso, limites_);
    grupo_.adiciona(linha.indice, faixa, linha.pendente, linha.atualizado);
    total_.adiciona(linha.indice, faixa, linha.pendente, linha.atualizado);
}

SomaFaixas FaixasAtraso::fechaGrupo() {
    SomaFaixas fechado = std::move(grupo_);
    // The moved-from sum is replaced to restore the band count. The remembered document is kept,
    // so one that continues into the next group is not counted twice.
    grupo_ = SomaFaixas(int(limites_.size()) + 2);
    return fechado;
}
