#include "OpcoesLinha.h"

#include "reports/receivables/TextosCabecalho.h"

namespace {

struct Opcao {
    const char* nome;
    const char* descricao;
    const char* valor; // empty: a switch-like sim|nao option with its default below
    const char* padrao;
};

// The panel's controls, in its order, with the panel's defaults.
const Opcao kOpcoes[] = {
    {"periodo", "Período: DD/MM/AAAA:DD/MM/AAAA.", "inicio:fim", ""},
    {"data-base", "Data base (DD/MM/AAAA); vazia: a data do servidor.", "data", ""},
    {"relativo-a", "Período relativo a: vencimento, baixa ou emissao.", "item", "vencimento"},
    {"situacao", "Situação: pendentes, liquidados ou todos.", "item", "pendentes"},
    {"totaliza-por", "Totaliza por: cliente, vencimento, agente ou cobranca.", "item", "cliente"},
    {"empresas", "Empresas, códigos separados por vírgula; vazio: todas.", "lista", ""},
    {"empresa-local", "Empresa local (código); 0: todas.", "codigo", "0"},
    {"cliente", "Cliente (CNPJ/CPF); vazio: todos.", "numero", ""},
    {"matriz", "Cliente matriz (CNPJ); vazio: todos.", "numero", ""},
    {"regiao", "Região de venda (código); 0: todas.", "codigo", "0"},
    {"agente", "Agente (código); 0: todos.", "codigo", "0"},
    {"tipo-cliente", "Tipo de cliente (código); 0: todos.", "codigo", "0"},
    {"especies", "Espécies consideradas, separadas por vírgula; vazio: todas.", "lista", ""},
    {"especies-desconsideradas", "Espécies desconsideradas, separadas por vírgula.", "lista", ""},
    {"especie-cobranca", "Espécie de cobrança (código); 0: todas.", "codigo", "0"},
    {"banco", "Banco (código); 0: todos.", "codigo", "0"},
    {"indice", "Índice (código); 0: todos.", "codigo", "0"},
    {"tipo-baixa", "Tipo de baixa (código); 0: todos.", "codigo", "0"},
    {"objeto-custo", "Objeto de custo (código); 0: todos.", "codigo", "0"},
    {"bordero", "Borderô (número); 0: todos.", "numero", "0"},
    {"origens",
     "Origens: letras de A (Adiantamento), T (Contrato), O (Conversão), D (Diversos), "
     "F (Faturamento), P (Previsões).",
     "letras", "AODF"},
    {"cheques-pre-datados", "Imprimir Cheques Pré-Datados: sim ou nao.", "sim|nao", "sim"},
    {"baixa-perda", "Imprimir Títulos com Baixa por Perda: sim ou nao.", "sim|nao", "nao"},
    {"titulos-bordero", "Imprimir Títulos Borderô: sim ou nao.", "sim|nao", "nao"},
    {"baixa-cancelamento", "Imprimir Título Baixa por Cancelamento: sim ou nao.", "sim|nao", "sim"},
    {"abatimento", "Imprimir abatimentos: sim ou nao.", "sim|nao", "sim"},
    {"resumo-indices", "Imprimir resumo por índices: sim ou nao.", "sim|nao", "sim"},
};

QString valor(const QCommandLineParser& p, const char* nome) {
    return p.value(QString::fromLatin1(nome)).trimmed();
}

QDate data(const QString& texto, const char* opcao) {
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw OpcaoInvalida(QStringLiteral("--%1: \"%2\" não é uma data no formato DD/MM/AAAA.")
                                .arg(QLatin1String(opcao), texto));
    return d;
}

double codigo(const QCommandLineParser& p, const char* nome) {
    const QString texto = valor(p, nome);
    bool ok = false;
    const double v = texto.toDouble(&ok);
    if (!ok || v < 0)
        throw OpcaoInvalida(QStringLiteral("--%1: \"%2\" não é um código numérico.")
                                .arg(QLatin1String(nome), texto));
    return v;
}

int item(const QCommandLineParser& p, const char* nome, const QStringList& itens) {
    const QString texto = valor(p, nome).toLower();
    const int i = static_cast<int>(itens.indexOf(texto));
    if (i < 0)
        throw OpcaoInvalida(QStringLiteral("--%1: \"%2\" não é um de: %3.")
                                .arg(QLatin1String(nome), texto, itens.join(QStringLiteral(", "))));
    return i;
}

bool simNao(const QCommandLineParser& p, const char* nome) {
    return item(p, nome, {QStringLiteral("nao"), QStringLiteral("sim")}) == 1;
}

QStringList lista(const QCommandLineParser& p, const char* nome) {
    QStringList itens;
    for (const QString& parte : valor(p, nome).split(u',', Qt::SkipEmptyParts))
        itens << parte.trimmed();
    return itens;
}

} // namespace

void DeclaraOpcoesFiltro(QCommandLineParser& parser) {
    for (const Opcao& o : kOpcoes) {
        QString descricao = QString::fromUtf8(o.descricao);
        if (*o.padrao)
            descricao += QStringLiteral(" Padrão: %1.").arg(QString::fromUtf8(o.padrao));
        parser.addOption(QCommandLineOption(QString::fromLatin1(o.nome), descricao,
                                            QString::fromUtf8(o.valor),
                                            QString::fromUtf8(o.padrao)));
    }
}

FiltrosRelatorio LeFiltros(const QCommandLineParser& p) {
    FiltrosRelatorio f;
    const QString periodo = valor(p, "periodo");
    if (!periodo.isEmpty()) {
        const QStringList partes = periodo.split(u':');
        if (partes.size() != 2)
            throw OpcaoInvalida(QStringLiteral("--periodo: \"%1\" não está no formato "
                                               "DD/MM/AAAA:DD/MM/AAAA.")
                                    .arg(periodo));
        f.dataInicial = data(partes[0].trimmed(), "periodo");
        f.dataFinal = data(partes[1].trimmed(), "periodo");
    }
    if (const QString base = valor(p, "data-base"); !base.isEmpty())
        f.dataBase = data(base, "data-base");
    f.periodo =
        item(p, "relativo-a",
             {QStringLiteral("vencimento"), QStringLiteral("baixa"), QStringLiteral("emissao")});
    f.situacao =
        item(p, "situacao",
             {QStringLiteral("pendentes"), QStringLiteral("liquidados"), QStringLiteral("todos")});
    f.quebra = item(p, "totaliza-por",
                    {QStringLiteral("cliente"), QStringLiteral("vencimento"),
                     QStringLiteral("agente"), QStringLiteral("cobranca")});
    f.empresas = lista(p, "empresas");
    f.empresaLocal = codigo(p, "empresa-local");
    f.cliente = valor(p, "cliente");
    f.clienteMatriz = valor(p, "matriz");
    f.regiao = codigo(p, "regiao");
    f.representante = codigo(p, "agente");
    f.tipoCliente = codigo(p, "tipo-cliente");
    f.especies = lista(p, "especies");
    f.especiesDesc = lista(p, "especies-desconsideradas");
    f.especieCobranca = codigo(p, "especie-cobranca");
    f.banco = codigo(p, "banco");
    f.indice = codigo(p, "indice");
    f.tipoBaixa = valor(p, "tipo-baixa");
    f.objetoCusto = codigo(p, "objeto-custo");
    f.bordero = valor(p, "bordero").isEmpty() ? QStringLiteral("0") : valor(p, "bordero");
    const QString origens = valor(p, "origens").toUpper();
    for (const QChar c : origens) {
        if (!QStringLiteral("ATODFP").contains(c))
            throw OpcaoInvalida(
                QStringLiteral("--origens: \"%1\" não é uma das letras A, T, O, D, F, P.").arg(c));
    }
    f.origemAdiantamento = origens.contains(u'A');
    f.origemContrato = origens.contains(u'T');
    f.origemConversao = origens.contains(u'O');
    f.origemDiversos = origens.contains(u'D');
    f.origemFaturamento = origens.contains(u'F');
    f.origemPrevisoes = origens.contains(u'P');
    f.chequesPreDatados = simNao(p, "cheques-pre-datados");
    f.baixaPerda = simNao(p, "baixa-perda");
    f.titulosBordero = simNao(p, "titulos-bordero");
    f.baixaCancelamento = simNao(p, "baixa-cancelamento");
    return f;
}

OpcoesLayouts LeOpcoesLayouts(const QCommandLineParser& p, const FiltrosRelatorio& f) {
    OpcoesLayouts o;
    o.abatimento = simNao(p, "abatimento");
    o.resumoIndices = simNao(p, "resumo-indices");
    o.situacao = f.situacao;
    o.origens = {f.origemAdiantamento, f.origemContrato,    f.origemConversao,
                 f.origemDiversos,     f.origemFaturamento, f.origemPrevisoes};
    o.borderoTexto = f.bordero;
    TextosCabecalho& c = o.cabecalho;
    c.empresa = TextoEmpresas(f.empresas);
    c.especieTitulo = TextoEspecies(f.especies, f.especiesDesc);
    c.imprimirTitulosBordero = f.titulosBordero;
    // The panel shows a code's name beside it; here the header shows the code itself.
    const auto codigoTexto = [](double v) {
        return v == 0 ? QStringLiteral("< Todas >") : QString::number(v, 'f', 0);
    };
    c.regiaoVenda = codigoTexto(f.regiao);
    c.agente = codigoTexto(f.representante);
    c.tipoCliente = codigoTexto(f.tipoCliente);
    c.especieCobranca = codigoTexto(f.especieCobranca);
    c.banco = codigoTexto(f.banco);
    c.indice = codigoTexto(f.indice);
    c.tipoBaixa = f.tipoBaixa.isEmpty() || f.tipoBaixa == QLatin1String("0")
                      ? QStringLiteral("< Todas >")
                      : f.tipoBaixa;
    c.cliente = f.cliente.isEmpty() ? QStringLiteral("< Todos >") : f.cliente;
    c.matriz = f.clienteMatriz.isEmpty() ? QStringLiteral("< Todos >") : f.clienteMatriz;
    if (f.bordero != QLatin1String("0"))
        o.borderoRotulo = f.bordero;
    return o;
}
