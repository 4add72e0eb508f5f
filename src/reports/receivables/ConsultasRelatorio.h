#pragma once

#include "SomaResumoGeral.h"
#include "SqlRelatorio.h"
#include "session/db/Query.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <utility>

// The queries of the receivables report and their preparation for a run,
// from a plain set of filter values: no window is involved. The report window reads its controls
// into FiltrosRelatorio and calls PreparaSelecao; a batch run fills the values from its command
// line. The texts are the resources of SqlRelatorio.h.

// The filter values of one run. Each member names the control of the report window
// it stands for; the defaults are the window's design defaults.
struct FiltrosRelatorio {
    // rgPeriodo: what the period relates to: 0 due date (and any value but 1 and 2),
    // 1 settlement, 2 issue.
    int periodo = 0;
    // AdrockDateTimeEdit1 and AdrockDateTimeEdit2, the period.
    QDate dataInicial;
    QDate dataFinal;
    // AdrockDateTimeEdit3 when it holds a value and is enabled; invalid: the server's date.
    QDate dataBase;
    // MemoEmpresa: one company code a line; blank: every company the user may see.
    QStringList empresas;
    // CODIGO_EMPRESA of the current row of Q_EmpresaLocal; 0 all.
    double empresaLocal = 0;
    // NumEdit3 and NumEdit7: client and head-office tax numbers as typed; empty or "0" all.
    QString cliente;
    QString clienteMatriz;
    // NumEdit1 sales region, NumEdit2 sales agent; 0 all.
    double regiao = 0;
    double representante = 0;
    // NumEdit8: the client type CODE (CODIGO_TIPO_CLIENTE, not the key); 0 all.
    double tipoCliente = 0;
    // mmEspecies and mmEspeciesDesc: species keys to include (blank: all) and to leave out.
    QStringList especies;
    QStringList especiesDesc;
    // NumEdit5 collection type, edIndice index, NumEdit6 bank; 0 all.
    double especieCobranca = 0;
    double indice = 0;
    double banco = 0;
    // The text of NumEdit9, write-off type; empty or "0" all.
    QString tipoBaixa;
    // nCodigoObjetoCusto: 0 all, 0.1 titles without cost object.
    double objetoCusto = 0;
    // The text of NumEdtBordero; "0" all.
    QString bordero = QStringLiteral("0");
    // The origin boxes: chkOrigemAdiantamento "A", chkOrigemContrato "T", chkOrigemConversao
    // "O", chkOrigemDiversos "D", chkOrigemFaturamento "F", chkOrigemPrevisoes "P".
    bool origemAdiantamento = true;
    bool origemContrato = false;
    bool origemConversao = true;
    bool origemDiversos = true;
    bool origemFaturamento = true;
    bool origemPrevisoes = false;
    // CheckBox1 "Imprimir Cheques Pré-Datados".
    bool chequesPreDatados = true;
    // ChkBxTituloBaixaPerda "Imprimir Títulos com Baixa por Perda".
    bool baixaPerda = false;
    // ChkBxTituloBordero "Imprimir Títulos Borderô".
    bool titulosBordero = false;
    // chkImprimirBaixaCancelamento "Imprimir Título Baixa por Cancelamento".
    bool baixaCancelamento = true;
    // rgSituacao: 0 Pendentes, 1 Liquidados, 2 Todos.
    int situacao = 0;
    // rgQuebra: 0 Cliente, 1 Data Vencimento, 2 Agente, 3 Espécie de Cobrança.
    int quebra = 0;
    // Whether the user sees only his sales regions (VISUALIZAR_REGIOES 0). Unset: read from
    // ZENTA_RH.FUNCIONARIO (Q_PermissaoUsuario) when the texts are chosen, as the window does.
    std::optional<bool> usuarioRestrito;
};

// The control a failed check points the user to.
enum class CampoAviso { Periodo, OrigemAdiantamento, Especies };

// A check of the preparation failed (the period, the origins, a species in both lists). Nothing
// after the failing step
// was done. The report window catches it, focuses the control named by campo() and ends the run
// with warningAndAbort(mensagem()) (ExceptionHandling.h): a warning box, then the silent
// cancellation. The preparation itself shows nothing, so that it runs without widgets.
class AvisoSelecao : public std::exception {
public:
    AvisoSelecao(QString mensagem, CampoAviso campo)
        : mensagem_(std::move(mensagem))
        , campo_(campo)
        , texto_(mensagem_.toUtf8()) {}
    const QString& mensagem() const { return mensagem_; }
    CampoAviso campo() const { return campo_; }
    const char* what() const noexcept override { return texto_.constData(); }

private:
    QString mensagem_;
    CampoAviso campo_;
    QByteArray texto_;
};

// Deletes the lines of a cut range from the query's text: walking from the
// top, remembers the last line holding "/*<trecho>(I)*/" until a line holds "/*<trecho>(F)*/";
// when both were found, the opening line is not the first line and the closing line is not above
// it, every line from the opening through the closing line goes. Otherwise nothing changes.
void RemoveLinhasTrecho(db::Query& query, const QString& trecho);

// The grouping expression of a grouping (rgQuebra), the replacement of "%QUEBRA%":
// 0 "SACADO", 1 "DATA_VENCIMENTO", 2 "REPRESENTANTE,SACADO", 3 "DESC_ESPECIE_COBRANCA,SACADO";
// empty for any other value (the statement then fails to prepare).
QString ExpressaoQuebra(int quebra);

// Reads a column of the current row of the titles query (or of whatever row the report engine
// holds for the group or title being closed).
using LeitorLinha = std::function<QVariant(const QString& coluna)>;

// The queries of the report window that a run prepares, with their hooks. All run on the
// connection "Data_Base". Not copyable; the queries live as long as the object.
class TConsultasRelatorio {
public:
    // Where the query texts come from, by name; the report's own composed texts by default. Tests
    // hand other texts whose results they compare.
    using FonteTextos = std::function<QString(const QString& nome)>;
    explicit TConsultasRelatorio(FonteTextos fonteTextos = TextoSql);
    TConsultasRelatorio(const TConsultasRelatorio&) = delete;
    TConsultasRelatorio& operator=(const TConsultasRelatorio&) = delete;

    // Step A, when the window is shown: opens Q_PermissaoUsuario and keeps the texts for runs
    // without cheques (vSQL, SQL_Resumo, SQL_ResmG): the plain texts when VISUALIZAR_REGIOES is
    // not 0, the restricted ones otherwise (no employee row reads as 0). Clears the ready flags.
    void EscolheTextos();
    // The same choice without the database.
    void EscolheTextos(bool usuarioRestrito);

    // A run's preparation (refreshing the collection-type and bank labels and writing the report
    // labels belong to the window): checks the period,
    // fills key lists 2 to 5, loads the texts, replaces "%QUEBRA%", sets the parameters, cuts the
    // ranges the situation excludes, copies the parameters to the summary queries and opens
    // Q_Relatorio, whose before-open hook switches the optional sections. Calls
    // EscolheTextos() first when the window had not. Throws AvisoSelecao for a failed check, and
    // lets database failures through (a client type code without a row fails in the number
    // conversion of the looked-up key).
    void PreparaSelecao(const FiltrosRelatorio& filtros);

    // A statement as a run sends it: the query's name, its text with the grouping filled in, the
    // ranges cut and the optional sections switched, and its parameters by name.
    struct TextoEnviado {
        QString consulta;
        QString texto;
        QList<std::pair<QString, QVariant>> parametros;
    };
    // The preparation of PreparaSelecao (the same checks and key lists) without opening anything,
    // and the titles query, the general summary and the summaries of every group of that run as
    // they would be sent (the last with the grouping of the run and every cost object, as a run
    // reads it).
    QList<TextoEnviado> TextosDaExecucao(const FiltrosRelatorio& filtros);

    // Re-opens the per-group summary for the group of the given row (the current row
    // of Q_Relatorio when none is given): replaces the group-restriction markers, sets
    // PARAMETRO_QUEBRA, CODIGO_OBJETO_CUSTO (the row's COD_OBJ_CUSTO) and TIPO_CLIENTE, opens.
    void AbreResumoQuebra();
    void AbreResumoQuebra(const LeitorLinha& linha);

    // The rows AbreResumoQuebra(linha) would give, in the columns of ColunasResumoQuebra(), without
    // a query per group: the first call of a run reads the summaries of every cost object and
    // group at once (Q_ResumoQuebras) and keeps them until the next preparation. A row of cost
    // object 0, or a grouping other than the four, still opens the per-group summary. The rows stay
    // valid until the next call.
    const QList<QVariantList>& LinhasResumoQuebra(const LeitorLinha& linha);
    // The result columns of the per-group summary, in the order of its texts.
    static const QStringList& ColunasResumoQuebra();

    // The rows of the general summary (its query's columns, SomaResumoGeral::ColunasResumoGeral(),
    // and order) summed from the per-group summaries this run has read, which saves the run the
    // general summary's statement, as costly as theirs. Null when they were not read, or when
    // they do not hold exactly the general summary's documents: with pre-dated cheques, grouped
    // by collection type (each cheque counts in every type) or restricted to a cost object the
    // cheques, always without one, are not in. The general summary query is then opened instead.
    // The rows stay valid until the next call or preparation.
    const QList<QVariantList>* LinhasResumoGeral();

    // InsereClausulaIn of a number, with one statement prepared for every call: the layouts
    // list the index of every printed row under key 1.
    void InsereClausulaInNumero(int chave, double numero);

    // Sets the quotation query's text anew, Data to the base date of the
    // run, and opens it.
    void AbreCotacaoIndices();

    // The base date of the last prepared run (the DATA_BASE parameter).
    QDate dataBase() const { return dataBase_; }
    const FiltrosRelatorio& filtros() const { return filtros_; }
    // The text kept for runs without cheques.
    const QString& textoRelatorio() const { return vSQL; }

    // Where Q_Abatimento and AbreResumoQuebra() read the current row; by default the current
    // row of Q_Relatorio. The report window may point it at the report engine's row.
    LeitorLinha linhaAtual;

    db::Query Q_Relatorio;
    db::Query Q_ResumoRel;
    db::Query Q_ResumoQuebras;
    db::Query Q_ResmGRel;
    db::Query Q_Abatimento;
    db::Query Q_SubRelatorio;
    db::Query Q_PermissaoUsuario;

    // True once the summary query's sections were switched in this run.
    bool Q_ResumoRel_pronta = false;
    bool Q_ResmGRel_pronta = false;
    bool Q_ResumoQuebras_pronta = false;

private:
    void Prepara(const FiltrosRelatorio& filtros);
    bool LeUsuarioRestrito();
    double TipoCliente() const;
    void AlternaSecoes(db::Query& query) const;
    void AntesAbrirResumo(db::Query& query, bool& pronta);
    void AntesAbrirAbatimento(db::Query& query);
    void PreparaResumosQuebra();
    void CarregaResumosQuebra();

    FonteTextos fonteTextos_;
    QString vSQL;
    QString SQL_Resumo;
    QString SQL_ResumoQuebras;
    QString SQL_ResmG;
    bool textosEscolhidos_ = false;
    FiltrosRelatorio filtros_;
    QDate dataBase_;
    // The per-group summaries of the run by cost object and group key (see LinhasResumoQuebra).
    std::map<std::pair<double, double>, QList<QVariantList>> resumosQuebra_;
    bool resumosQuebraLidos_ = false;
    // The general summary's part of them (see LinhasResumoGeral).
    SomaResumoGeral somaResumoGeral_;
    QList<QVariantList> resumoGeral_;
    db::Query insereClausulaIn_;
    QList<QVariantList> resumoAvulso_;
};
