#include "ConferenciaLote.h"

#include "OpcoesLinha.h"
#include "reports/receivables/ConferenciaFiltros.h"
#include "reports/receivables/TextosCabecalho.h"
#include "session/FormatSettings.h"
#include "session/U_RotinasBanco.h"
#include "session/db/DatabaseError.h"

namespace {

qint64 inteiro(double valor) {
    return static_cast<qint64>(valor);
}

// The number as the panel's numeric fields show it (no decimals, no separators).
QString textoCodigo(double valor) {
    return QString::number(valor, 'f', 0);
}

} // namespace

void ConfereFiltros(FiltrosRelatorio& f, OpcoesLayouts& opcoes, db::Query& permissaoUsuario) {
    const std::optional<QString> empresaLocal = TextoEmpresaLocal(inteiro(f.empresaLocal));
    if (!empresaLocal)
        throw OpcaoInvalida(QStringLiteral("--empresa-local: %1 não é uma empresa que o usuário "
                                           "pode ver.")
                                .arg(textoCodigo(f.empresaLocal)));

    TextosCabecalho& c = opcoes.cabecalho;
    c.empresaLocal = *empresaLocal;
    const bool regional = FormaRegional(permissaoUsuario);
    c.regiaoVenda =
        TextoCodigo(textoCodigo(f.regiao), f.regiao, NomeRegiao(inteiro(f.regiao), regional));
    c.agente = NomeAgente(inteiro(f.representante), inteiro(f.regiao), regional);
    c.matriz = NomeMatriz(f.clienteMatriz, regional);
    c.cliente = NomeCliente(f.cliente, regional);
    c.tipoCliente = NomeTipoCliente(inteiro(f.tipoCliente));
    c.especieCobranca = NomeEspecieCobranca(inteiro(f.especieCobranca));
    c.indice = NomeIndice(textoCodigo(f.indice), f.indice);
    c.banco = NomeBanco(inteiro(f.banco));
    const double tipoBaixa = f.tipoBaixa.toDouble();
    c.tipoBaixa =
        TextoCodigo(f.tipoBaixa, tipoBaixa, NomeTipoBaixa(static_cast<qint64>(tipoBaixa)));
    NomeObjetoCusto(inteiro(f.objetoCusto));
    c.empresa = TextoEmpresas(f.empresas);
    c.especieTitulo = TextoEspecies(f.especies, f.especiesDesc);
    c.imprimirTitulosBordero = f.titulosBordero;

    PreencheClausulaIn(2, f.empresas);
    const qint64 bordero = f.bordero.toLongLong();
    bool existe = true;
    try {
        existe = BorderoExiste(bordero);
    } catch (const db::DatabaseError&) {
        f.bordero = QStringLiteral("0");
    }
    if (!existe)
        throw RecusaFiltro(kBorderoNaoEncontrado, RecusaFiltro::Tipo::Aviso);
    opcoes.borderoTexto = f.bordero;
    opcoes.borderoRotulo = f.bordero == QLatin1String("0") ? kMarcaTodos : f.bordero;
}

void EscreveEmpresaLocalPeriodo(OpcoesLayouts& opcoes, const FiltrosRelatorio& f,
                                const QDate& dataBase) {
    const QString formato = formatSettings().shortDateFormat;
    if (const auto texto = TextoEmpresaLocalPeriodo(
            opcoes.cabecalho.empresaLocal, f.periodo, f.dataInicial.toString(formato),
            f.dataFinal.toString(formato), dataBase, formato))
        opcoes.cabecalho.empresaLocal = *texto;
}
