/*
 * Prepares and runs the queries of the receivables report and keeps the summaries of its groups.
 * EscolheTextos picks the base SQL, Prepara checks the filters, fills the key lists and binds the
 * parameters, and the beforeOpen hooks switch the optional sections just before a query opens. The
 * hooks and summaries read filtros_ and dataBase_, so Prepara has to succeed before anything is
 * opened. Group summaries are read in one pass into resumosQuebra_, from which LinhasResumoQuebra
 * answers, while a running sum of the same rows serves LinhasResumoGeral.
 */
#include "ConsultasRelatorio.h"

#include "SqlRelatorio.h"

#include "session/FormatSettings.h"
#include "session/LibraryError.h"
#include "session/U_RotinasBanco.h"
#include "session/db/Field.h"

#include <vector>

namespace {

// An empty list and one holding nothing but spaces both count as no filter, which keeps
// TodasEmpresas and the species sections in step with what was typed.
bool emBranco(const QStringList& linhas) {
    for (const QString& linha : linhas) {
        if (!linha.trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

// A number typed in an edit, with either decimal separator; nullopt when it is not a number.
std::optional<double> numeroDoTexto(QString texto) {
    texto = texto.trimmed();
    if (texto.isEmpty()) {
        return std::nullopt;
    }
    if (texto.contains(u',') && !texto.contains(u'.')) {
        texto.replace(u',', u'.');
    }
    bool ok = false;
    const double valor = texto.toDouble(&ok);
    return ok ? std::optional<double>(valor) : std::nullopt;
}

// The text of a tax-number filter: empty (NULL, no filter) when the field is empty or "0".
QString textoFiltro(const QString& texto) {
    const QString t = texto.trimmed();
    return t == QLatin1String("0") ? QString() : t;
}

// The sections AlternaSecoes switches off before it turns on those the filters ask for. A section
// left out of this list would keep the state of an earlier open. PENDENTES and LIQUIDADOS are
// absent because Prepara cuts their lines out of the text instead.
const QStringList kSecoes{
    QStringLiteral("VENCIMENTO"),         QStringLiteral("EMISSAO"), QStringLiteral("BAIXA"),
    QStringLiteral("BAIXA_PERDA"),        QStringLiteral("ESPECIE"), QStringLiteral("ESPECIEDESC"),
    QStringLiteral("BAIXA_CANCELAMENTO"), QStringLiteral("BORDERO")};

// The cost object of documents without one, the cheques among them, as the texts give it.
constexpr double kSemObjetoCusto = 0.1;

// Positions of the per-group summary's columns in a summary query's result.
std::vector<int> indicesResumo(const db::Query& query) {
    // The names are resolved once per result, and the rows are then read by position. The query
    // has to be open by this point.
    std::vector<int> indices;
    for (const QString& coluna : TConsultasRelatorio::ColunasResumoQuebra()) {
        indices.push_back(query.fieldIndex(coluna));
    }
    return indices;
}

// Values follow the order of ColunasResumoQuebra, so a row from Q_ResumoRel and one from
// Q_ResumoQuebras have the same shape for whoever reads them.
QVariantList linhaResumo(const db::Query& query, const std::vector<int>& indices) {
    QVariantList linha;
    linha.reserve(static_cast<qsizetype>(indices.size()));
    for (const int i : indices) {
        linha << query.field(i).value();
    }
    return linha;
}

// The group of a collection type: titles without one (null) are group -1, apart from the
// cheques (0), as the texts key them.
double chaveEspecieCobranca(const db::Field& campo) {
    return campo.isNull() ? -1.0 : campo.asFloat();
}

} // namespace

void RemoveLinhasTrecho(db::Query& query, const QString& trecho) {
    const QString inicio = QStringLiteral("/*%1(I)*/").arg(trecho);
    const QString fim = QStringLiteral("/*%1(F)*/").arg(trecho);
    QStringList linhas = query.sql();
    int linhaInicio = -1;
    int linhaFim = -1;
    // The scan ends at the first end marker and keeps the last start marker seen up to there, so
    // one call cuts a single section.
    for (int i = 0; i < linhas.size(); ++i) {
        if (linhas.at(i).contains(inicio)) {
            linhaInicio = i;
        }
        if (linhas.at(i).contains(fim)) {
            linhaFim = i;
            break;
        }
    }
    if (linhaInicio <= 0 || linhaFim < linhaInicio) {
        return;
    }
    linhas.erase(linhas.begin() + linhaInicio, linhas.begin() + linhaFim + 1);
    query.setSql(linhas);
}

// The columns that take the place of %QUEBRA%; a value outside 0 to 3 gives an empty text. The
// same numbers choose the condition in AbreResumoQuebra and the key column in LinhasResumoQuebra,
// so a new grouping has to be added in all three places.
QString ExpressaoQuebra(int quebra) {
    switch (quebra) {
    case 0:
        return QStringLiteral("SACADO");
    case 1:
        return QStringLiteral("DATA_VENCIMENTO");
    case 2:
        return QStringLiteral("REPRESENTANTE,SACADO");
    case 3:
        // The description alone would sort titles without a type among the cheques (both
        // without one) and tear them into alternating groups of the same empty name.
        return QStringLiteral("DESC_ESPECIE_COBRANCA,NVL(ID_ESPECIE_COBRANCA,-1),SACADO");
    default:
        return {};
    }
}

TConsultasRelatorio::TConsultasRelatorio(FonteTextos fonteTextos)
    : Q_Relatorio(kConexaoBanco)
    , Q_ResumoRel(kConexaoBanco)
    , Q_ResumoQuebras(kConexaoBanco)
    , Q_ResmGRel(kConexaoBanco)
    , Q_Abatimento(kConexaoBanco)
    , Q_SubRelatorio(kConexaoBanco)
    , Q_PermissaoUsuario(kConexaoBanco)
    , fonteTextos_(std::move(fonteTextos))
    , insereClausulaIn_(kConexaoBanco) {
    insereClausulaIn_.setSqlText(QStringLiteral(
        "INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )"));
    // The constructor's parameter has been moved from by now, so the texts come through the
    // member. These are starting texts: Prepara loads the run's own before the queries are used,
    // and Q_ResumoQuebras gets its first text there.
    Q_Relatorio.setSqlText(fonteTextos_(QStringLiteral("Q_Relatorio")));
    Q_ResumoRel.setSqlText(fonteTextos_(QStringLiteral("Q_ResumoRel")));
    Q_ResmGRel.setSqlText(fonteTextos_(QStringLiteral("Q_ResmGRel")));
    Q_Abatimento.setSqlText(fonteTextos_(QStringLiteral("Q_Abatimento")));
    Q_PermissaoUsuario.setSqlText(QStringLiteral(
        "SELECT VISUALIZAR_REGIOES FROM ZENTA_RH.FUNCIONARIO WHERE USERNAME = USER"));

    // The current row is read through this function by AbreResumoQuebra and AntesAbrirAbatimento,
    // not from the query directly. This lambda and the hooks below capture this, so the object has
    // to stay at its address for as long as they can be called.
    linhaAtual = [this](const QString& coluna) { return Q_Relatorio.field(coluna).value(); };
    // The main query has its sections switched again on each open, while the summary hooks stop at
    // their ready flag until the flag is reset.
    Q_Relatorio.beforeOpen = [this](db::Query& query) { AlternaSecoes(query); };
    Q_ResumoRel.beforeOpen = [this](db::Query& query) {
        AntesAbrirResumo(query, Q_ResumoRel_pronta);
    };
    Q_ResmGRel.beforeOpen = [this](db::Query& query) {
        AntesAbrirResumo(query, Q_ResmGRel_pronta);
    };
    Q_ResumoQuebras.beforeOpen = [this](db::Query& query) {
        AntesAbrirResumo(query, Q_ResumoQuebras_pronta);
    };
    Q_Abatimento.beforeOpen = [this](db::Query& query) { AntesAbrirAbatimento(query); };
}

bool TConsultasRelatorio::LeUsuarioRestrito() {
    Q_PermissaoUsuario.close();
    Q_PermissaoUsuario.open();
    // A user without an employee row reads as 0, the value that restricts, and so gets the
    // permission texts.
    const double visualizarRegioes =
        Q_PermissaoUsuario.eof()
            ? 0.0
            : Q_PermissaoUsuario.field(QStringLiteral("VISUALIZAR_REGIOES")).asFloat();
    Q_PermissaoUsuario.close();
    return visualizarRegioes == 0;
}

void TConsultasRelatorio::EscolheTextos() {
    EscolheTextos(LeUsuarioRestrito());
}

void TConsultasRelatorio::EscolheTextos(bool usuarioRestrito) {
    // These four copies stay untouched. Prepara cuts lines from the queries' own SQL and fills
    // placeholders in it, which cannot be undone there, so each run loads its texts again from
    // here.
    vSQL = fonteTextos_(usuarioRestrito ? QStringLiteral("Q_RelatorioPermissao")
                                        : QStringLiteral("Q_Relatorio"));
    SQL_Resumo = fonteTextos_(usuarioRestrito ? QStringLiteral("Q_ResumoRelPermissao")
                                              : QStringLiteral("Q_ResumoRel"));
    SQL_ResmG = fonteTextos_(usuarioRestrito ? QStringLiteral("Q_ResmGRelPermissao")
                                             : QStringLiteral("Q_ResmGRel"));
    SQL_ResumoQuebras = fonteTextos_(usuarioRestrito ? QStringLiteral("Q_ResumoQuebrasPermissao")
                                                     : QStringLiteral("Q_ResumoQuebras"));
    // Fresh texts have not had their sections switched yet, so the hooks must do their work again.
    Q_ResumoRel_pronta = false;
    Q_ResmGRel_pronta = false;
    Q_ResumoQuebras_pronta = false;
    // From here on Prepara keeps these texts, even if a later run's filters carry another
    // restriction; calling EscolheTextos again changes them. The cheque texts do not depend on
    // this flag and are chosen on each run.
    textosEscolhidos_ = true;
}

// The filter holds CODIGO_TIPO_CLIENTE, but the queries are given SEQUENCIAL_TIPO_CLIENTE, so the
// code is translated by a lookup. Code 0 means no filter and skips the lookup.
double TConsultasRelatorio::TipoCliente() const {
    if (filtros_.tipoCliente == 0) {
        return 0;
    }
    const QVariant sequencial = BuscaValor(
        QStringLiteral("ZENTA_FIN.TIPO_CLIENTE"), QStringLiteral("SEQUENCIAL_TIPO_CLIENTE"),
        QStringLiteral("CODIGO_TIPO_CLIENTE"), QString(), QVariant(filtros_.tipoCliente));
    // The lookup's result travels as text and back, as in the window: an empty result (no such
    // code) fails as the number conversion does.
    const QString texto = variantToText(sequencial);
    const std::optional<double> numero = numeroDoTexto(texto);
    if (!numero) {
        throw LibraryError(QStringLiteral("'%1' is not a valid floating point value").arg(texto));
    }
    return *numero;
}

// The steps depend on their order: the filters are stored first because TipoCliente and the hooks
// read them from the member, the key lists are filled before the checks that query them, and the
// texts are loaded before their parameters are bound. A refused selection throws with filtros_,
// and perhaps the key lists, already replaced, so the queries must not be opened until a later
// call succeeds.
void TConsultasRelatorio::Prepara(const FiltrosRelatorio& filtros) {
    if (!textosEscolhidos_) {
        if (filtros.usuarioRestrito) {
            EscolheTextos(*filtros.usuarioRestrito);
        } else {
            EscolheTextos();
        }
    }
    filtros_ = filtros;

    // The period.
    if (!filtros.dataInicial.isValid() || !filtros.dataFinal.isValid()) {
        throw AvisoSelecao(QStringLiteral("A data inicial e a final não pode estar em branco!"),
                           CampoAviso::Periodo);
    }
    // Equal dates pass and give a period of one day.
    if (filtros.dataFinal < filtros.dataInicial) {
        throw AvisoSelecao(QStringLiteral("A data inici al não pode ser maior que a final!"),
                           CampoAviso::Periodo);
    }

    // The base date.
    dataBase_ = filtros.dataBase.isValid() ? filtros.dataBase : DataServidor().date();

    // The summaries prepare their sections again, and the run's per-group summaries are read anew.
    Q_ResumoRel_pronta = false;
    Q_ResmGRel_pronta = false;
    Q_ResumoQuebras_pronta = false;
    resumosQuebra_.clear();
    // While this is false LinhasResumoGeral has no answer, and the next LinhasResumoQuebra that
    // needs the grouped rows reads them with the new filters.
    resumosQuebraLidos_ = false;
    somaResumoGeral_.limpa();

    // Key lists 1 to 5. Key 1 gathers the indexes this run prints, for its quotation list.
    LimpaClausulaIn(1);
    PreencheClausulaIn(2, filtros.empresas);
    PreencheClausulaIn(3, filtros.especies);
    PreencheClausulaIn(4, filtros.especiesDesc);
    // The letters are added one by one below, so the key has to start empty; otherwise an origin
    // ticked in an earlier run would still count.
    LimpaClausulaIn(5);
    const std::pair<bool, const char*> origens[] = {
        {filtros.origemAdiantamento, "A"}, {filtros.origemContrato, "T"},
        {filtros.origemConversao, "O"},    {filtros.origemDiversos, "D"},
        {filtros.origemFaturamento, "F"},  {filtros.origemPrevisoes, "P"}};
    for (const auto& [marcada, letra] : origens) {
        if (marcada) {
            InsereClausulaIn(5, QVariant(QString::fromLatin1(letra)));
        }
    }

    // At least one origin.
    if (BuscaValor(QStringLiteral("ZENTA.CLAUSULA_IN"), QStringLiteral("CARACTER"),
                   QStringLiteral("CHAVE"), QString(), QVariant(5))
            .isNull()) {
        // The check reads key 5 back from the table, so it judges the list stored in the database
        // and not the state of the boxes.
        throw AvisoSelecao(QStringLiteral("É necessário informar ao menos uma Origem de título, "
                                          "por vafor verifique."),
                           CampoAviso::OrigemAdiantamento);
    }

    // No species both included and left out.
    if (!emBranco(filtros.especies) && !emBranco(filtros.especiesDesc)) {
        // The join works on keys 3 and 4 as they were filled above. Species 5 in both lists gives
        // a row with NUMERO 5 and stops the run.
        db::Query repetidas(kConexaoBanco);
        repetidas.addSql(QStringLiteral("SELECT A.NUMERO FROM ZENTA.CLAUSULA_IN A"));
        repetidas.addSql(QStringLiteral(" INNER JOIN ZENTA.CLAUSULA_IN B ON B.NUMERO = A.NUMERO"));
        repetidas.addSql(QStringLiteral(" WHERE A.CHAVE = 3 AND B.CHAVE = 4"));
        repetidas.open();
        if (!repetidas.eof()) {
            throw AvisoSelecao(
                QStringLiteral("Existem espécies de título iguais informadas nos campos "
                               "\"Espécies\" e \"Espécies a Desconsiderar\", por vafor verifique."),
                CampoAviso::Especies);
        }
    }

    // The texts for the user and the cheque option; the summaries with them.
    Q_Relatorio.close();
    Q_ResumoRel.close();
    Q_ResmGRel.close();
    Q_ResumoQuebras.close();
    if (filtros.chequesPreDatados) {
        // A restriction given with the filters wins; without one the permission is read again
        // here, independently of the choice made in EscolheTextos.
        const bool restrito =
            filtros.usuarioRestrito ? *filtros.usuarioRestrito : LeUsuarioRestrito();
        const QString sufixo = restrito ? QStringLiteral("Permissao") : QString();
        // The main text's name takes the suffix with an underscore, Q_Titulo_Cheque_Permissao,
        // while the summaries take it without one, as in Q_ResumoTitChequePermissao.
        Q_Relatorio.setSqlText(fonteTextos_(QStringLiteral("Q_Titulo_Cheque") +
                                            (restrito ? QStringLiteral("_Permissao") : QString())));
        Q_ResumoRel.setSqlText(fonteTextos_(QStringLiteral("Q_ResumoTitCheque") + sufixo));
        Q_ResmGRel.setSqlText(fonteTextos_(QStringLiteral("Q_ResmGTitCheque") + sufixo));
        Q_ResumoQuebras.setSqlText(
            fonteTextos_(QStringLiteral("Q_ResumoQuebrasTitCheque") + sufixo));
    } else {
        Q_Relatorio.setSqlText(vSQL);
        Q_ResumoRel.setSqlText(SQL_Resumo);
        Q_ResmGRel.setSqlText(SQL_ResmG);
        Q_ResumoQuebras.setSqlText(SQL_ResumoQuebras);
    }

    // The grouping placeholder.
    Q_Relatorio.setSqlText(SubstituiTodos(Q_Relatorio.sqlText(), QStringLiteral("%QUEBRA%"),
                                          ExpressaoQuebra(filtros.quebra)));

    // The parameters, in their fixed order.
    const auto parametro = [this](const char* nome) -> db::Param& {
        // Binds on the main query alone. The loop at the end of the method carries the values over
        // to the summaries by name.
        return Q_Relatorio.param(QString::fromLatin1(nome));
    };
    parametro("CLIENTE").setText(textoFiltro(filtros.cliente));
    parametro("CLIENTE_MATRIZ").setText(textoFiltro(filtros.clienteMatriz));
    parametro("ESPECIE_COBRANCA").setFloat(filtros.especieCobranca);
    parametro("BANCO").setFloat(filtros.banco);
    parametro("DATA_BASE").setDate(dataBase_);
    parametro("DATA_INICIAL").setDate(filtros.dataInicial);
    parametro("DATA_FINAL").setDate(filtros.dataFinal);
    parametro("TodasEmpresas").setInteger(emBranco(filtros.empresas) ? 1 : 0);
    parametro("EMPRESA_LOCAL").setFloat(filtros.empresaLocal);
    parametro("CODIGO_OBJETO_CUSTO").setFloat(filtros.objetoCusto);
    // Situation 0 gives PENDENTES S and LIQUIDADOS N, situation 1 the reverse, and any other value
    // S for both. The line cuts further down follow the same rule.
    parametro("PENDENTES")
        .setText(filtros.situacao == 1 ? QStringLiteral("N") : QStringLiteral("S"));
    parametro("LIQUIDADOS")
        .setText(filtros.situacao == 0 ? QStringLiteral("N") : QStringLiteral("S"));
    parametro("REGIAO").setFloat(filtros.regiao);
    parametro("REPRESENTANTE").setFloat(filtros.representante);
    parametro("Indice").setFloat(filtros.indice);
    parametro("TIPO_CLIENTE").setFloat(TipoCliente());

    // Range cuts, the remaining parameters, the copy to the summaries, and open.
    for (db::Query* query : {&Q_Relatorio, &Q_ResumoRel, &Q_ResmGRel, &Q_ResumoQuebras}) {
        // Situation 1 drops the PENDENTES lines and situation 0 the LIQUIDADOS lines; any other
        // value keeps both. The summaries need the same cuts as the main text, or their totals
        // would cover other titles than the ones listed.
        if (filtros.situacao == 1) {
            RemoveLinhasTrecho(*query, QStringLiteral("PENDENTES"));
        }
        if (filtros.situacao == 0) {
            RemoveLinhasTrecho(*query, QStringLiteral("LIQUIDADOS"));
        }
    }
    parametro("LISTAR_TITULOS_BORDERO").setFloat(filtros.titulosBordero ? 1 : 0);
    // The type is declared up front because the branch without a write-off type sets no value for
    // this parameter.
    parametro("COD_TIPO_BAIXA").declare(db::ParamType::Float);
    const QString tipoBaixa = filtros.tipoBaixa.trimmed();
    // TIPO_BAIXA is the switch and COD_TIPO_BAIXA the code: "7" sends 1 and 7, while an empty text
    // or "0" sends 0 and no code. A text that is not a number sends 1 with code 0.
    if (!tipoBaixa.isEmpty() && tipoBaixa != QLatin1String("0")) {
        parametro("TIPO_BAIXA").setFloat(1);
        parametro("COD_TIPO_BAIXA").setFloat(numeroDoTexto(tipoBaixa).value_or(0));
    } else {
        parametro("TIPO_BAIXA").setFloat(0);
    }
    parametro("SEQUENCIAL_BORDERO").setFloat(numeroDoTexto(filtros.bordero).value_or(0));
    // Has to stay last, since a value bound after it would not reach the summaries. A parameter
    // the summary lacks is skipped. Those that belong to a summary alone are set later:
    // PARAMETRO_QUEBRA in AbreResumoQuebra and QUEBRA in PreparaResumosQuebra.
    for (const db::Param& origem : Q_Relatorio.params()) {
        for (db::Query* resumo : {&Q_ResumoRel, &Q_ResmGRel, &Q_ResumoQuebras}) {
            if (db::Param* destino = resumo->findParam(origem.name())) {
                destino->assign(origem);
            }
        }
    }
}

void TConsultasRelatorio::PreparaSelecao(const FiltrosRelatorio& filtros) {
    Prepara(filtros);
    Q_Relatorio.open();
}

// Gives the final SQL and parameter values of three of the run's queries without opening them, by
// doing by hand what their hooks would do. Prepara still runs in full, so the key lists in the
// database are rewritten. The summaries are left marked as ready, and opening them afterwards does
// not switch their sections a second time.
QList<TConsultasRelatorio::TextoEnviado>
TConsultasRelatorio::TextosDaExecucao(const FiltrosRelatorio& filtros) {
    Prepara(filtros);
    // What the hooks do just before each query opens.
    AlternaSecoes(Q_Relatorio);
    AntesAbrirResumo(Q_ResmGRel, Q_ResmGRel_pronta);
    AntesAbrirResumo(Q_ResumoQuebras, Q_ResumoQuebras_pronta);
    PreparaResumosQuebra();
    QList<TextoEnviado> textos;
    const std::pair<const char*, db::Query*> consultas[] = {{"Q_Relatorio", &Q_Relatorio},
                                                            {"Q_ResmGRel", &Q_ResmGRel},
                                                            {"Q_ResumoQuebras", &Q_ResumoQuebras}};
    for (const auto& [nome, consulta] : consultas) {
        TextoEnviado texto{QString::fromLatin1(nome), consulta->sqlText(), {}};
        for (const db::Param& parametro : consulta->params()) {
            texto.parametros.append({parametro.name(), parametro.value()});
        }
        textos.append(texto);
    }
    return textos;
}

void TConsultasRelatorio::AlternaSecoes(db::Query& query) const {
    // Starting with the listed sections off makes the result depend on the current filters alone,
    // so the method can run again on a text it has already switched.
    AlternaTrechosSQL(query, kSecoes, false);
    switch (filtros_.periodo) {
    case 1:
        AlternaTrechosSQL(query, {QStringLiteral("BAIXA")}, true);
        break;
    case 2:
        AlternaTrechosSQL(query, {QStringLiteral("EMISSAO")}, true);
        break;
    // Any period value other than 1 and 2 selects by due date.
    default:
        AlternaTrechosSQL(query, {QStringLiteral("VENCIMENTO")}, true);
        break;
    }
    // This section and BAIXA_CANCELAMENTO work the other way round from the species sections: they
    // are turned on when their option is off.
    if (!filtros_.baixaPerda) {
        AlternaTrechosSQL(query, {QStringLiteral("BAIXA_PERDA")}, true);
    }
    if (!emBranco(filtros_.especies)) {
        AlternaTrechosSQL(query, {QStringLiteral("ESPECIE")}, true);
    }
    if (!emBranco(filtros_.especiesDesc)) {
        AlternaTrechosSQL(query, {QStringLiteral("ESPECIEDESC")}, true);
    }
    if (!filtros_.baixaCancelamento) {
        AlternaTrechosSQL(query, {QStringLiteral("BAIXA_CANCELAMENTO")}, true);
    }
    if (filtros_.bordero.trimmed() != QLatin1String("0")) {
        AlternaTrechosSQL(query, {QStringLiteral("BORDERO")}, true);
    }
}

// Q_ResumoRel may be opened once per group while its sections stay the same, so the flag spares it
// the repeated editing. The flag is a member passed by reference; Prepara and EscolheTextos reset
// it because the query then gets a fresh text.
void TConsultasRelatorio::AntesAbrirResumo(db::Query& query, bool& pronta) {
    if (pronta) {
        return;
    }
    AlternaSecoes(query);
    query.param(QStringLiteral("SEQUENCIAL_BORDERO"))
        .setFloat(numeroDoTexto(filtros_.bordero).value_or(0));
    pronta = true;
}

void TConsultasRelatorio::AbreResumoQuebra() {
    AbreResumoQuebra(linhaAtual);
}

void TConsultasRelatorio::AbreResumoQuebra(const LeitorLinha& linha) {
    // Closed before its text and parameters change for the next group.
    Q_ResumoRel.close();
    const auto campo = [&linha](const char* nome) {
        const QString coluna = QString::fromLatin1(nome);
        return db::Field(coluna, linha(coluna));
    };
    QString titulos;
    QString cheques;
    // Titles and cheques get separate conditions because their columns differ: the due date is
    // T.DATA_VENCIMENTO for the one and C.VENCIMENTO for the other. Where the column is the same,
    // a single condition serves both.
    switch (filtros_.quebra) {
    case 0:
        titulos = QStringLiteral(" AND CLI.CODIGO_CLIENTE = :PARAMETRO_QUEBRA ");
        cheques = titulos;
        break;
    case 1:
        // The bounds run from midnight to 0.99999 of a day later, which is 23:59:59, so due dates
        // stored with a time still fall on their day.
        titulos = QStringLiteral(" AND T.DATA_VENCIMENTO BETWEEN TRUNC(:PARAMETRO_QUEBRA) AND "
                                 "(TRUNC(:PARAMETRO_QUEBRA)+0.99999) ");
        cheques = QStringLiteral(" AND C.VENCIMENTO BETWEEN TRUNC(:PARAMETRO_QUEBRA) AND "
                                 "(TRUNC(:PARAMETRO_QUEBRA)+0.99999) ");
        break;
    case 2:
        titulos = QStringLiteral(" AND RE.CODIGO_REPRESENTANTE = :PARAMETRO_QUEBRA ");
        cheques = titulos;
        break;
    case 3:
        titulos = QStringLiteral(" AND NVL(COB.ID_ESPECIE_COBRANCA,-1) = :PARAMETRO_QUEBRA ");
        // True for any group value that is not null, so the cheques appear under each collection
        // type. It still mentions the parameter, which is bound below in either case.
        cheques = QStringLiteral(" AND :PARAMETRO_QUEBRA = :PARAMETRO_QUEBRA ");
        break;
    default:
        break;
    }
    if (!titulos.isEmpty()) {
        QString texto = Q_ResumoRel.sqlText();
        texto = SubstituiTodos(texto, QStringLiteral("/*QUEBRA_RESUMO*/"), titulos);
        texto = SubstituiTodos(texto, QStringLiteral("/*QUEBRA_RESUMO_CHEQUE*/"), cheques);
        // Once the first group has replaced the markers, the text comes out unchanged for the next
        // groups and is not set again; just the parameters differ from then on.
        if (texto != Q_ResumoRel.sqlText()) {
            Q_ResumoRel.setSqlText(texto);
        }
        db::Param& quebra = Q_ResumoRel.param(QStringLiteral("PARAMETRO_QUEBRA"));
        switch (filtros_.quebra) {
        case 0:
            quebra.setFloat(campo("CODIGO_CLIENTE").asFloat());
            break;
        case 1:
            quebra.setDate(campo("DATA_VENCIMENTO").asDateTime());
            break;
        case 2:
            quebra.setFloat(campo("CODIGO_REPRESENTANTE").asFloat());
            break;
        // Grouping 3 alone gets here, because titulos is empty for values outside 0 to 3.
        default:
            quebra.setFloat(chaveEspecieCobranca(campo("ID_ESPECIE_COBRANCA")));
            break;
        }
    }
    // The row's own cost object replaces the one Prepara copied from the filters, so the summary
    // covers the group within that cost object.
    Q_ResumoRel.param(QStringLiteral("CODIGO_OBJETO_CUSTO"))
        .setFloat(campo("COD_OBJ_CUSTO").asFloat());
    Q_ResumoRel.param(QStringLiteral("TIPO_CLIENTE")).setFloat(TipoCliente());
    Q_ResumoRel.open();
}

const QStringList& TConsultasRelatorio::ColunasResumoQuebra() {
    // Summary rows are kept as plain value lists in this order. Inserting or moving a column
    // shifts the positions for code that reads the rows by index.
    static const QStringList colunas{QStringLiteral("CODIGO_INDICE"),
                                     QStringLiteral("DESCRICAO_INDICE"),
                                     QStringLiteral("ACRESCIMO"),
                                     QStringLiteral("DESCONTO"),
                                     QStringLiteral("VALOR"),
                                     QStringLiteral("VALOR_BRUTO"),
                                     QStringLiteral("VALOR_ATUALIZADO"),
                                     QStringLiteral("VALOR_PENDENTE"),
                                     QStringLiteral("VALOR_LIQUIDADO"),
                                     QStringLiteral("VALOR_ACRESCIMOS"),
                                     QStringLiteral("VALOR_DESCONTOS"),
                                     QStringLiteral("LINHAS"),
                                     QStringLiteral("QTD_INDICES"),
                                     QStringLiteral("P_DATA_INICIAL"),
                                     QStringLiteral("P_DATA_FINAL"),
                                     QStringLiteral("ABATIMENTO"),
                                     QStringLiteral("SEQUENCIAL_BORDERO"),
                                     QStringLiteral("TOTAL_LINHAS")};
    return colunas;
}

// Has to run after Prepara, whose copy of the parameters would otherwise put the filter's cost
// object back in place of the 0.
void TConsultasRelatorio::PreparaResumosQuebra() {
    // Every cost object at once: the summary of a group of cost object 0.1 (none) counts titles
    // without cost object even when the run asks for another one.
    Q_ResumoQuebras.param(QStringLiteral("CODIGO_OBJETO_CUSTO")).setFloat(0);
    Q_ResumoQuebras.param(QStringLiteral("QUEBRA")).setFloat(filtros_.quebra);
}

// Reads the summaries of the whole run with one query, so that the groups printed later are
// answered from memory. The map and the general sum are filled in the same pass and must be
// emptied together, or a repeated read would count rows twice.
void TConsultasRelatorio::CarregaResumosQuebra() {
    Q_ResumoQuebras.close();
    resumosQuebra_.clear();
    somaResumoGeral_.limpa();
    PreparaResumosQuebra();
    Q_ResumoQuebras.open();
    const int objeto = Q_ResumoQuebras.fieldIndex(QStringLiteral("COD_OBJ_CUSTO"));
    const int chave = Q_ResumoQuebras.fieldIndex(QStringLiteral("CHAVE_QUEBRA"));
    const std::vector<int> indices = indicesResumo(Q_ResumoQuebras);
    for (; !Q_ResumoQuebras.eof(); Q_ResumoQuebras.next()) {
        const double objetoLinha = Q_ResumoQuebras.field(objeto).asFloat();
        const QVariantList linha = linhaResumo(Q_ResumoQuebras, indices);
        // Read for every cost object; the general summary counts the run's own.
        if (filtros_.objetoCusto == 0 || objetoLinha == filtros_.objetoCusto) {
            somaResumoGeral_.soma(linha);
        }
        const db::Field campoChave = Q_ResumoQuebras.field(chave);
        // No group restriction matches a null key.
        if (!campoChave.isNull()) {
            // Cost object 12 and customer 345 go under the pair {12, 345}. When a group has
            // several result rows they are appended in the order the query returns them.
            resumosQuebra_[{objetoLinha, campoChave.asFloat()}] << linha;
        }
    }
    Q_ResumoQuebras.close();
    // Set last, so that a read that fails halfway leaves the flag false and the next request
    // starts over.
    resumosQuebraLidos_ = true;
}

const QList<QVariantList>* TConsultasRelatorio::LinhasResumoGeral() {
    const bool cheques = filtros_.chequesPreDatados;
    // Grouping 3 puts the cheques under each collection type, so adding up the groups would count
    // the same cheque once per type.
    const bool chequesEmCadaTipo = cheques && filtros_.quebra == 3;
    // Cheques carry cost object 0.1. If the run asks for object 12, the sum made in
    // CarregaResumosQuebra skips them, and the result would lack the cheques.
    const bool chequesForaDoObjeto =
        cheques && filtros_.objetoCusto != 0 && filtros_.objetoCusto != kSemObjetoCusto;
    // A null pointer tells the caller that the sum cannot stand for the general summary. That is
    // also the answer before the grouped rows have been read, for instance when no group has been
    // asked for yet.
    if (!resumosQuebraLidos_ || chequesEmCadaTipo || chequesForaDoObjeto) {
        return nullptr;
    }
    // The result is kept in a member so that the returned pointer outlives the call; the next
    // successful call replaces its contents.
    resumoGeral_ = somaResumoGeral_.linhas();
    return &resumoGeral_;
}

const QList<QVariantList>& TConsultasRelatorio::LinhasResumoQuebra(const LeitorLinha& linha) {
    const auto campo = [&linha](const QString& coluna) { return db::Field(coluna, linha(coluna)); };
    const double objeto = campo(QStringLiteral("COD_OBJ_CUSTO")).asFloat();
    // Besides holding separately read summaries, this list is the empty answer for a null due date
    // and for an unknown group, so it is cleared before any of the returns. The reference handed
    // out is good until the next call or the next Prepara.
    resumoAvulso_.clear();
    if (objeto == 0 || filtros_.quebra < 0 || filtros_.quebra > 3) {
        // Cost object 0 lifts the cost-object restriction, and another grouping the group
        // restriction: summaries the grouped text does not hold.
        AbreResumoQuebra(linha);
        const std::vector<int> indices = indicesResumo(Q_ResumoRel);
        for (; !Q_ResumoRel.eof(); Q_ResumoRel.next()) {
            resumoAvulso_ << linhaResumo(Q_ResumoRel, indices);
        }
        Q_ResumoRel.close();
        return resumoAvulso_;
    }
    static const char* const colunasChave[] = {"CODIGO_CLIENTE", "DATA_VENCIMENTO",
                                               "CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA"};
    // The test above has limited the grouping to 0 to 3, which keeps this index inside the array.
    const db::Field chave = campo(QString::fromLatin1(colunasChave[filtros_.quebra]));
    // As the per-group parameter reads the row: a null code is 0, but titles without collection
    // type form their own group -1 (not the cheques' group 0); a null date matches no day.
    const QDateTime vencimento = filtros_.quebra == 1 ? chave.asDateTime() : QDateTime();
    if (filtros_.quebra == 1 && !vencimento.isValid()) {
        return resumoAvulso_;
    }
    if (!resumosQuebraLidos_) {
        CarregaResumosQuebra();
    }
    // The due-date grouping keys the day by its distance from the base date.
    double valor = chave.asFloat();
    if (filtros_.quebra == 1) {
        // With a base date of 10 March, a title due on 15 March has key 5 and one due on 1 March
        // has key -9. The time of day drops out, so titles of one day share a group.
        valor = static_cast<double>(dataBase_.daysTo(vencimento.date()));
    } else if (filtros_.quebra == 3) {
        valor = chaveEspecieCobranca(chave);
    }
    // Looked up with find because indexing the map would add an empty entry for an unknown group.
    const auto grupo = resumosQuebra_.find({objeto, valor});
    return grupo == resumosQuebra_.end() ? resumoAvulso_ : grupo->second;
}

void TConsultasRelatorio::AntesAbrirAbatimento(db::Query& query) {
    // Opened for every title with an abatement: a new text would be prepared again each time, so
    // the text changes only when the section must.
    const QString texto =
        AlternaTrechosTexto(query.sqlText(), {QStringLiteral("BAIXA_PERDA")}, !filtros_.baixaPerda);
    if (texto != query.sqlText()) {
        query.setSqlText(texto);
    }
    // Prepara does not copy parameters to this query, so the period and base date are bound here
    // on each open.
    query.param(QStringLiteral("DATA_INICIAL")).setDate(filtros_.dataInicial);
    query.param(QStringLiteral("DATA_FINAL")).setDate(filtros_.dataFinal);
    query.param(QStringLiteral("DATA_BASE")).setDate(dataBase_);
    const QString chave = QStringLiteral("SEQUENCIAL_TITULO_RECEBER");
    // The title comes from linhaAtual, so a report row has to be current when the query opens.
    query.param(chave).setFloat(db::Field(chave, linhaAtual(chave)).asFloat());
}

void TConsultasRelatorio::InsereClausulaInNumero(int chave, double numero) {
    // As InsereClausulaIn sends it: the number as text in the session's format.
    insereClausulaIn_.param(QStringLiteral("CHAVE")).setInteger(chave);
    insereClausulaIn_.param(QStringLiteral("DADOS")).setText(variantToText(QVariant(numero)));
    // The statement's text was set once in the constructor; a call changes its two parameters and
    // runs it again.
    insereClausulaIn_.exec();
}

// Lists the quotations for the base date. Key 1 gathers the indexes of the run and Prepara empties
// it, so this belongs after Prepara and after those indexes have been inserted.
void TConsultasRelatorio::AbreCotacaoIndices() {
    Q_SubRelatorio.close();
    Q_SubRelatorio.clearSql();
    Q_SubRelatorio.setSqlText(fonteTextos_(QStringLiteral("Q_SubRelatorio")));
    Q_SubRelatorio.param(QStringLiteral("Data")).setDate(dataBase_);
    Q_SubRelatorio.open();
}
