#pragma once

#include "session/db/Query.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

// What the filter panel does with a code when its field is left, without widgets: the check that
// may refuse it, with the panel's message, and the name shown beside it (and written into the
// page header). The report window and a run without windows accept, refuse and name a code alike.
//
// Each function queries the connection "Data_Base" when it is called. A code of 0 (for the tax
// numbers an empty text or "0") gives the all-marker without touching the database. A code that
// has no check in the form that applies is accepted even when nothing matches it: its name is
// then empty, and the code still filters the report. Database failures pass through.

inline const QString kMarcaTodas = QStringLiteral("< Todas >");
inline const QString kMarcaTodos = QStringLiteral("< Todos >");

// The user's sales regions, as a subquery for the regional form of the checks and searches.
inline const QString kRegioesUsuario = QStringLiteral(
    "(SELECT U.SEQUENCIAL_REGIAO_VENDA FROM ZENTA_FIN.REGIAO_USUARIO U WHERE U.USUARIO = USER)");

// The bordereaux (table alias `a`) of the companies of key 2 of the key-list table, or of every
// company while the key is empty: the ones the bordereau field accepts and its search offers.
inline const QString kBorderosEmpresasListadas = QStringLiteral(
    "(a.codigo_empresa IN (SELECT K.NUMERO FROM ZENTA.CLAUSULA_IN K WHERE K.CHAVE = 2) "
    "OR NOT EXISTS (SELECT 1 FROM ZENTA.CLAUSULA_IN K WHERE K.CHAVE = 2))");

// Whether a tax-number field names nobody (empty or "0"), and so stands for all.
bool DocumentoVazio(const QString& texto);

// A bordereau number that is not found. The panel warns, sets the number back to 0 and goes on.
inline const QString kBorderoNaoEncontrado =
    QStringLiteral("Bôrdero não encontrado. Por favor Verifique!");

// A code the panel refuses, with its message. An Aviso is a warning after which the field keeps
// the focus and the handling stops; an Erro goes to the error window.
class RecusaFiltro : public std::exception {
public:
    enum class Tipo { Aviso, Erro };
    RecusaFiltro(QString mensagem, Tipo tipo)
        : mensagem_(std::move(mensagem))
        , tipo_(tipo)
        , texto_(mensagem_.toUtf8()) {}
    const QString& mensagem() const { return mensagem_; }
    Tipo tipo() const { return tipo_; }
    const char* what() const noexcept override { return texto_.constData(); }

private:
    QString mensagem_;
    Tipo tipo_;
    QByteArray texto_;
};

// Whether the checks take the regional form, narrowed to the user's sales regions: unless the
// user's VISUALIZAR_REGIOES is 1 (no employee row reads as 0). Reopens the query (the
// permission query of TConsultasRelatorio) and closes it again.
bool FormaRegional(db::Query& permissaoUsuario);

// Sales region: its NOME, "< Todas >" for 0. Regional form: a region that is not the user's is
// refused.
QString NomeRegiao(qint64 regiao, bool regional);
// Sales agent: its RAZAO_SOCIAL, "< Todos >" for 0. An agent that does not exist is refused; in
// the regional form also one outside the user's regions, or outside `regiao` when it is not 0.
QString NomeAgente(qint64 agente, qint64 regiao, bool regional);
// Head office by its tax number (matched with LIKE): the entity's NOME, "< Todos >" for an empty
// text or "0". A number that is no head office is refused; in the regional form also one whose
// own region is not the user's.
QString NomeMatriz(const QString& cnpj, bool regional);
// Customer by its tax number: its RAZAO_SOCIAL, "< Todos >" for an empty text or "0". Regional
// form: a customer outside the user's regions is refused.
QString NomeCliente(const QString& cgc, bool regional);
// Customer type by its code (codigo_tipo_cliente): its description, "< Todos >" for 0.
QString NomeTipoCliente(qint64 codigo);
// Collection type: its description, "< Todas >" for 0.
QString NomeEspecieCobranca(qint64 codigo);
// Index, looked up by the field's text: its description, "< Todos >" when the text is empty or
// `valor` is 0; an index without a description is refused as an error.
QString NomeIndice(const QString& texto, double valor);
// Bank: its NOME, "< Todos >" for 0.
QString NomeBanco(qint64 codigo);
// Write-off type: its description, "< Todos >" for 0.
QString NomeTipoBaixa(qint64 codigo);
// Cost object: its description, "< Todos >" for 0; one without a description is refused as an
// error.
QString NomeObjetoCusto(qint64 codigo);
// Whether a bordereau of that number belongs to one of the companies of key 2 of the key-list
// table (any company while key 2 is empty). True for 0.
bool BorderoExiste(qint64 bordero);

// The local companies the user may see, each as "(NN) name", and code 0 "< Todas >", ordered by
// that text: the rows of the panel's local-company list (columns CODIGO_EMPRESA, RAZAO_SOCIAL).
QString SqlEmpresasLocais();
// The text of a local company as that list shows it; nullopt when the list does not hold it.
std::optional<QString> TextoEmpresaLocal(qint64 codigo);
