/*
 * Turns the code typed in a filter into the name shown beside it, or refuses it by throwing
 * RecusaFiltro. No state is kept between calls: FormaRegional reads the user's permission once,
 * and the caller hands the result to the region, agent, head office and customer checks. Simple
 * names come through BuscaValor, while checks that depend on a join or on the user's regions run a
 * query of their own and take an empty result as the refusal.
 */
#include "ConferenciaFiltros.h"

#include "session/U_RotinasBanco.h"
#include "session/db/Field.h"

namespace {

// A null result becomes an empty string. NomeIndice and NomeObjetoCusto turn that into a refusal;
// the other callers hand it on as a blank name.
QString nome(const char* tabela, const char* coluna, const char* chave, const QVariant& valor) {
    return BuscaValor(QString::fromLatin1(tabela), QString::fromLatin1(coluna),
                      QString::fromLatin1(chave), QString(), valor)
        .toString();
}

// Being noreturn, it lets callers go on without an else: in NomeAgente the second message is
// reached in the plain form alone.
[[noreturn]] void aviso(const char* mensagem) {
    throw RecusaFiltro(QString::fromUtf8(mensagem), RecusaFiltro::Tipo::Aviso);
}

} // namespace

bool DocumentoVazio(const QString& texto) {
    return texto.isEmpty() || texto == QLatin1String("0");
}

bool FormaRegional(db::Query& permissaoUsuario) {
    // Closed first so that the row read below comes from this call and not from an earlier open.
    permissaoUsuario.close();
    permissaoUsuario.open();
    const double visualizar =
        permissaoUsuario.eof()
            ? 0.0
            : permissaoUsuario.field(QStringLiteral("VISUALIZAR_REGIOES")).asFloat();
    permissaoUsuario.close();
    return visualizar != 1;
}

QString NomeRegiao(qint64 regiao, bool regional) {
    if (regiao == 0)
        return kMarcaTodas;
    if (regional) {
        db::Query q(kConexaoBanco);
        // This query tests the assignment alone and the name is looked up afterwards, so an
        // assigned region with a null NOME is accepted with a blank name.
        q.setSqlText(QStringLiteral("SELECT 1 FROM ZENTA_FIN.REGIAO_USUARIO WHERE USUARIO = USER "
                                    "AND SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA"));
        q.param(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).setInteger(regiao);
        q.open();
        if (q.eof())
            aviso("Região de venda não cadastrada para o usuário!");
    }
    return nome("ZENTA_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", regiao);
}

QString NomeAgente(qint64 agente, qint64 regiao, bool regional) {
    if (agente == 0)
        return kMarcaTodos;
    db::Query q(kConexaoBanco);
    if (regional) {
        // For region 0 the DECODE yields the row's own region, so the agent may belong to any
        // region of the user. For region 7 it yields 7, which must also be one of the user's. An
        // agent linked to several of them gives several rows, and the first is read.
        q.setSqlText(QStringLiteral(
            "SELECT R.RAZAO_SOCIAL FROM ZENTA_FIN.REPRESENTANTE R, "
            "ZENTA_FIN.REGIAO_REPRESENTANTE P, ZENTA_FIN.REGIAO_USUARIO U "
            "WHERE R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE "
            "AND P.SEQUENCIAL_REGIAO_VENDA = DECODE(:SEQUENCIAL_REGIAO_VENDA, 0, "
            "P.SEQUENCIAL_REGIAO_VENDA, :SEQUENCIAL_REGIAO_VENDA) "
            "AND U.SEQUENCIAL_REGIAO_VENDA = P.SEQUENCIAL_REGIAO_VENDA AND U.USUARIO = USER "
            "AND R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"));
        q.param(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).setInteger(regiao);
    } else {
        q.setSqlText(QStringLiteral("SELECT R.RAZAO_SOCIAL FROM ZENTA_FIN.REPRESENTANTE R WHERE "
                                    "R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"));
    }
    q.param(QStringLiteral("CODIGO_REPRESENTANTE")).setInteger(agente);
    q.open();
    if (q.eof()) {
        if (regional)
            aviso("Agente inexistente para esta Região de Venda!");
        aviso("Agente inexistente !");
    }
    return q.field(QStringLiteral("RAZAO_SOCIAL")).asString();
}

QString NomeMatriz(const QString& cnpj, bool regional) {
    if (DocumentoVazio(cnpj))
        return kMarcaTodos;
    db::Query q(kConexaoBanco);
    QString sql = QStringLiteral(
        "SELECT C.CGC_MATRIZ \"CNPJ\", E.NOME \"Matriz\", E.ID_ENTIDADE FROM ZENTA_FIN.CLIENTE C "
        "JOIN ZENTA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE WHERE C.CGC = C.CGC_MATRIZ ");
    // The base text already demands CGC = CGC_MATRIZ, so both branches compare the same value;
    // what differs is the restriction to the user's regions.
    if (regional)
        sql += QStringLiteral("AND C.CGC LIKE :CGC_MATRIZ AND C.SEQUENCIAL_REGIAO_VENDA IN ") +
               kRegioesUsuario;
    else
        sql += QStringLiteral("AND C.CGC_MATRIZ LIKE :CGC_MATRIZ");
    // LIKE lets a text such as 12% match several head offices; the order makes the one with the
    // lowest CGC_MATRIZ the one that is named.
    sql += QStringLiteral(" ORDER BY C.CGC_MATRIZ");
    q.setSqlText(sql);
    q.param(QStringLiteral("CGC_MATRIZ")).setText(cnpj);
    q.open();
    if (q.eof()) {
        if (regional)
            aviso("O CNPJ não existe ou o usuário não tem permissão de visualiza-lo!");
        aviso("Este CNPJ não pertence a uma matriz!");
    }
    return nome("ZENTA_VEN.ENTIDADE", "NOME", "ID_ENTIDADE",
                q.field(QStringLiteral("ID_ENTIDADE")).asInteger());
}

QString NomeCliente(const QString& cgc, bool regional) {
    if (DocumentoVazio(cgc))
        return kMarcaTodos;
    if (!regional)
        return nome("ZENTA_FIN.CLIENTE", "RAZAO_SOCIAL", "CGC", cgc);
    db::Query q(kConexaoBanco);
    // DISTINCT can still leave several rows when one tax number has several customer codes; the
    // first row gives the name.
    q.setSqlText(QStringLiteral("SELECT DISTINCT CODIGO_CLIENTE, RAZAO_SOCIAL, CGC FROM "
                                "ZENTA_FIN.CLIENTE WHERE CGC = :CGC AND "
                                "SEQUENCIAL_REGIAO_VENDA IN ") +
                 kRegioesUsuario);
    q.param(QStringLiteral("CGC")).setText(cgc);
    q.open();
    if (q.eof())
        aviso("Cliente não cadastrado para este agente!");
    return q.field(QStringLiteral("RAZAO_SOCIAL")).asString();
}

QString NomeTipoCliente(qint64 codigo) {
    return codigo == 0 ? kMarcaTodos
                       : nome("zenta_fin.tipo_cliente", "descricao", "codigo_tipo_cliente", codigo);
}

QString NomeEspecieCobranca(qint64 codigo) {
    return codigo == 0
               ? kMarcaTodas
               : nome("ZENTA_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", codigo);
}

QString NomeIndice(const QString& texto, double valor) {
    // The text goes to the lookup, while the number serves to recognise zero: "00" with the value
    // 0 also stands for all.
    if (texto.isEmpty() || valor == 0)
        return kMarcaTodos;
    const QString descricao = nome("ZENTA_FIN.Indice", "Descricao", "codigo_indice", texto);
    // A missing index and one with a null description look the same here, and both are refused.
    if (descricao.isEmpty())
        throw RecusaFiltro(QStringLiteral("Índice inválido !"), RecusaFiltro::Tipo::Erro);
    return descricao;
}

QString NomeBanco(qint64 codigo) {
    return codigo == 0 ? kMarcaTodos : nome("ZENTA_FIN.BANCO", "NOME", "CODIGO_BANCO", codigo);
}

QString NomeTipoBaixa(qint64 codigo) {
    return codigo == 0 ? kMarcaTodos
                       : nome("ZENTA_FIN.TIPO_BAIXA", "DESCRICAO", "CODIGO_TIPO_BAIXA", codigo);
}

QString NomeObjetoCusto(qint64 codigo) {
    if (codigo == 0)
        return kMarcaTodos;
    const QString descricao =
        nome("ZENTA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", codigo);
    if (descricao.isEmpty())
        throw RecusaFiltro(QStringLiteral("Objeto de Custo Inválido"), RecusaFiltro::Tipo::Erro);
    return descricao;
}

bool BorderoExiste(qint64 bordero) {
    if (bordero == 0)
        return true;
    db::Query q(kConexaoBanco);
    // The company condition reads key 2 in the database, so the answer depends on the list stored
    // there before the call. The caller has to fill it first.
    q.setSqlText(QStringLiteral("SELECT a.sequencial_bordero FROM zenta_fin.bordero a WHERE ") +
                 kBorderosEmpresasListadas +
                 QStringLiteral(" AND a.sequencial_bordero = :SEQUENCIAL_BORDERO"));
    q.param(QStringLiteral("SEQUENCIAL_BORDERO")).setInteger(bordero);
    q.open();
    return !q.eof();
}

QString SqlEmpresasLocais() {
    // The mask 09 pads the code to two digits, so that ordering by the text puts company 02 before
    // company 10.
    return QStringLiteral(
        "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM (\n"
        "  SELECT E.CODIGO_EMPRESA, '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' ||\n"
        "         E.RAZAO_SOCIAL RAZAO_SOCIAL\n"
        "    FROM ZENTA_FIS.EMPRESA E\n"
        "   WHERE ZENTA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
        "  UNION\n"
        "  SELECT 0 CODIGO_EMPRESA, '< Todas >' RAZAO_SOCIAL FROM DUAL)\n"
        "ORDER BY RAZAO_SOCIAL");
}

std::optional<QString> TextoEmpresaLocal(qint64 codigo) {
    db::Query q(kConexaoBanco);
    q.setSqlText(SqlEmpresasLocais());
    // A company the user may not see is absent from this list and ends as nullopt, just like an
    // unknown code. Code 0 finds the added "< Todas >" row.
    for (q.open(); !q.eof(); q.next()) {
        if (q.field(QStringLiteral("CODIGO_EMPRESA")).asFloat() == static_cast<double>(codigo))
            return q.field(QStringLiteral("RAZAO_SOCIAL")).asString();
    }
    return std::nullopt;
}
