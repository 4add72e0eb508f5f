#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <map>
#include <vector>

// The ageing summary: the pending and updated amounts of the pending documents of a run placed in
// bands by their days late at the base date, per index (amounts of different indexes are never
// added together). Computed from the rows the run reads anyway, row by row in print order: no
// query of its own.
//
// Bands for limits L1 < L2 < ... < Ln: "A vencer" (days late empty or <= 0), "1 a L1 dias",
// "L1+1 a L2 dias", ..., "Acima de Ln dias".

inline constexpr int kMaximoLimitesFaixas = 8;

// 30, 60, 90 and 120 days.
const QList<int>& LimitesFaixasPadrao();

// Limits that break the rule: the message names the rule, in the language asked for.
class LimitesFaixasInvalidos : public std::exception {
public:
    explicit LimitesFaixasInvalidos(QString mensagem)
        : mensagem_(std::move(mensagem))
        , texto_(mensagem_.toUtf8()) {}
    const QString& mensagem() const { return mensagem_; }
    const char* what() const noexcept override { return texto_.constData(); }

private:
    QString mensagem_;
    QByteArray texto_;
};

// The limits written in `texto`, separated by `separador`: ascending whole numbers greater than 0,
// at most eight. Anything else throws LimitesFaixasInvalidos with the rule in `lingua` (1
// Portuguese, 2 Spanish, 3 English).
QList<int> LeLimitesFaixas(const QString& texto, QChar separador, int lingua = 1);
QString TextoLimitesFaixas(const QList<int>& limites, QChar separador);

// The bands' names, "A vencer" first: one more than there are limits plus one.
QStringList NomesFaixas(const QList<int>& limites);
// The band of a document by its days late: 0 "A vencer", then one per range.
int FaixaDoAtraso(const QVariant& diasAtraso, const QList<int>& limites);

// The sums of one index, band by band.
struct TotaisFaixas {
    std::vector<double> pendente;
    std::vector<double> atualizado;
    std::vector<int> documentos;

    double totalPendente() const;
    double totalAtualizado() const;
    int totalDocumentos() const;
};

// The sums of each index, ordered by index code.
class SomaFaixas {
public:
    explicit SomaFaixas(int faixas = 0)
        : faixas_(faixas) {}
    void adiciona(double indice, int faixa, double pendente, double atualizado);
    const std::map<double, TotaisFaixas>& indices() const { return indices_; }
    bool vazia() const { return indices_.empty(); }
    int faixas() const { return faixas_; }

private:
    int faixas_;
    std::map<double, TotaisFaixas> indices_;
};

// What the summary reads of a row of the titles query.
struct LinhaFaixa {
    double titulo = 0;     // SEQUENCIAL_TITULO_RECEBER
    QString tipoDocumento; // TIPO_DOC: a cheque and a title may share a key
    double indice = 0;     // CODIGO_INDICE; an empty index counts as 0
    QVariant diasAtraso;   // DIAS_ATRASO
    double pendente = 0;   // VALOR_PENDENTE
    double atualizado = 0; // VALOR_ATUALIZADO
};

// Takes the rows of a run in print order. A document (key and kind) counts once, on its first row
// (the pending row comes first, and the updated value is only there), when its pending value is not
// zero; its further rows (settlements) add nothing.
class FaixasAtraso {
public:
    explicit FaixasAtraso(QList<int> limites = LimitesFaixasPadrao());

    const QList<int>& limites() const { return limites_; }
    QStringList nomes() const { return NomesFaixas(limites_); }

    void linha(const LinhaFaixa& linha);
    // The same from a reader of the row's columns (`titulo` already read), read only as far as
    // needed: a further row of a document, or one with nothing pending, costs two reads.
    void linha(double titulo, const std::function<QVariant(const QString&)>& coluna);
    // The sums of the group since the previous call (or the start); the group starts again.
    SomaFaixas fechaGrupo();
    const SomaFaixas& grupo() const { return grupo_; }
    const SomaFaixas& total() const { return total_; }

private:
    // Whether the row starts a document; remembers it for the next.
    bool novoDocumento(double titulo, const QString& tipo);

    QList<int> limites_;
    SomaFaixas grupo_;
    SomaFaixas total_;
    bool temAnterior_ = false;
    double tituloAnterior_ = 0;
    QString tipoAnterior_;
};
