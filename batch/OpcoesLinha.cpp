#include "OpcoesLinha.h"

#include "i18n/LangDispatcher.h"
#include "i18n/Translations.h"

#include <QRegularExpression>

#include <functional>

namespace {

const QStringList kRelativoA = {QStringLiteral("vencimento"), QStringLiteral("baixa"),
                                QStringLiteral("emissao")};
const QStringList kSituacao = {QStringLiteral("pendentes"), QStringLiteral("liquidados"),
                               QStringLiteral("todos")};
// In the order of the panel's "Totaliza por" items.
const QStringList kTotalizaPor = {QStringLiteral("cliente"), QStringLiteral("vencimento"),
                                  QStringLiteral("agente"), QStringLiteral("cobranca")};
// The origin boxes' letters, in the order of OpcoesLayouts::origens.
const QString kOrigens = QStringLiteral("ATODFP");

using Padrao = std::function<QString(const FiltrosRelatorio&, const OpcoesLayouts&)>;

struct Opcao {
    const char* nome;
    const char* descricao;
    const char* valor;
    Padrao padrao;
};

QString simNao(bool valor) {
    return valor ? QStringLiteral("sim") : QStringLiteral("nao");
}

QString numero(double valor) {
    return QString::number(valor, 'f', 0);
}

QString letrasOrigens(const FiltrosRelatorio& f) {
    const bool marcadas[] = {f.origemAdiantamento, f.origemContrato,    f.origemConversao,
                             f.origemDiversos,     f.origemFaturamento, f.origemPrevisoes};
    QString letras;
    for (int i = 0; i < kOrigens.size(); ++i) {
        if (marcadas[i])
            letras += kOrigens[i];
    }
    return letras;
}

QString data(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The panel's controls, in its order.
const std::vector<Opcao>& opcoes() {
    using F = const FiltrosRelatorio&;
    using O = const OpcoesLayouts&;
    static const std::vector<Opcao> lista = {
        {"periodo", "Período: DD/MM/AAAA:DD/MM/AAAA.", "inicio:fim",
         [](F f, O) {
             return f.dataInicial.isValid() ? data(f.dataInicial) + u':' + data(f.dataFinal)
                                            : QString();
         }},
        {"data-base", "Data base (DD/MM/AAAA); vazia: a data do servidor.", "data",
         [](F f, O) { return data(f.dataBase); }},
        {"relativo-a", "Período relativo a: vencimento, baixa ou emissao.", "item",
         [](F f, O) { return kRelativoA.value(f.periodo); }},
        {"situacao", "Situação: pendentes, liquidados ou todos.", "item",
         [](F f, O) { return kSituacao.value(f.situacao); }},
        {"totaliza-por", "Totaliza por: cliente, vencimento, agente ou cobranca.", "item",
         [](F f, O) { return kTotalizaPor.value(f.quebra); }},
        {"empresas", "Empresas, códigos separados por vírgula; vazio: todas.", "lista",
         [](F f, O) { return f.empresas.join(u','); }},
        {"empresa-local", "Empresa local (código); 0: todas.", "codigo",
         [](F f, O) { return numero(f.empresaLocal); }},
        {"cliente", "Cliente (CNPJ/CPF); vazio: todos.", "numero",
         [](F f, O) { return f.cliente; }},
        {"matriz", "CNPJ da matriz; vazio: todas.", "numero",
         [](F f, O) { return f.clienteMatriz; }},
        {"regiao", "Região de venda (código); 0: todas.", "codigo",
         [](F f, O) { return numero(f.regiao); }},
        {"agente", "Agente (código); 0: todos.", "codigo",
         [](F f, O) { return numero(f.representante); }},
        {"tipo-cliente", "Tipo de cliente (código); 0: todos.", "codigo",
         [](F f, O) { return numero(f.tipoCliente); }},
        {"especies", "Espécies consideradas, separadas por vírgula; vazio: todas.", "lista",
         [](F f, O) { return f.especies.join(u','); }},
        {"especies-desconsideradas", "Espécies desconsideradas, separadas por vírgula.", "lista",
         [](F f, O) { return f.especiesDesc.join(u','); }},
        {"especie-cobranca", "Espécie de cobrança (código); 0: todas.", "codigo",
         [](F f, O) { return numero(f.especieCobranca); }},
        {"banco", "Banco (código); 0: todos.", "codigo", [](F f, O) { return numero(f.banco); }},
        {"indice", "Índice (código); 0: todos.", "codigo", [](F f, O) { return numero(f.indice); }},
        {"tipo-baixa", "Tipo de baixa (código), com --situacao liquidados ou todos; 0: todos.",
         "codigo",
         [](F f, O) { return f.tipoBaixa.isEmpty() ? QStringLiteral("0") : f.tipoBaixa; }},
        {"objeto-custo", "Objeto de custo (código); 0: todos.", "codigo",
         [](F f, O) { return numero(f.objetoCusto); }},
        {"bordero", "Borderô (número); 0: todos.", "numero", [](F f, O) { return f.bordero; }},
        {"origens",
         "Origens: letras de A (Adiantamento), T (Contrato), O (Conversão), D (Diversos), "
         "F (Faturamento), P (Previsões).",
         "letras", [](F f, O) { return letrasOrigens(f); }},
        {"cheques-pre-datados", "Imprimir Cheques Pré-Datados: sim ou nao.", "sim|nao",
         [](F f, O) { return simNao(f.chequesPreDatados); }},
        {"baixa-perda", "Imprimir Títulos com Baixa por Perda: sim ou nao.", "sim|nao",
         [](F f, O) { return simNao(f.baixaPerda); }},
        {"titulos-bordero", "Imprimir Títulos Borderô: sim ou nao.", "sim|nao",
         [](F f, O) { return simNao(f.titulosBordero); }},
        {"baixa-cancelamento", "Imprimir Título Baixa por Cancelamento: sim ou nao.", "sim|nao",
         [](F f, O) { return simNao(f.baixaCancelamento); }},
        {"resumo-indices", "Imprimir Resumo de Índices: sim ou nao.", "sim|nao",
         [](F, O o) { return simNao(o.resumoIndices); }},
        {"abatimento", "Imprimir Instruções de Abatimento: sim ou nao.", "sim|nao",
         [](F, O o) { return simNao(o.abatimento); }},
        {"resumo-faixas",
         "Imprimir Resumo por Faixa de Atraso: sim ou nao; com --situacao pendentes ou todos.",
         "sim|nao", [](F, O o) { return simNao(o.resumoFaixas); }},
        {"faixas-atraso",
         "Limites das faixas de atraso em dias: de 1 a 8 números inteiros maiores que zero, "
         "crescentes, separados por vírgula.",
         "dias", [](F, O o) { return TextoLimitesFaixas(o.faixasAtraso, u','); }},
    };
    return lista;
}

QString valor(const QCommandLineParser& p, const char* nome) {
    return p.value(QString::fromLatin1(nome)).trimmed();
}

QDate leData(const QString& texto, const char* opcao, int lingua) {
    QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    // The parser takes a signed year ("01/01/-2026"); a date field holds four digits.
    if (d.isValid() && (d.year() < 1 || d.year() > 9999))
        d = QDate();
    if (!d.isValid()) {
        // The date field's own refusal, on one line.
        const QString mensagem = i18n::invalidDateMessage(texto, lingua).replace(u'\n', u' ');
        throw OpcaoInvalida(QStringLiteral("--%1: %2").arg(QLatin1String(opcao), mensagem));
    }
    return d;
}

// A code as the panel's numeric fields hold it: a whole number, negative ones included.
qint64 codigo(const QCommandLineParser& p, const char* nome) {
    const QString texto = valor(p, nome);
    static const QRegularExpression inteiro(QStringLiteral("^-?[0-9]{1,15}$"));
    if (!inteiro.match(texto).hasMatch())
        throw OpcaoInvalida(QStringLiteral("--%1: \"%2\" não é um código (número inteiro).")
                                .arg(QLatin1String(nome), texto));
    return texto.toLongLong();
}

int item(const QCommandLineParser& p, const char* nome, const QStringList& itens) {
    const QString texto = valor(p, nome).toLower();
    const int i = static_cast<int>(itens.indexOf(texto));
    if (i < 0)
        throw OpcaoInvalida(QStringLiteral("--%1: \"%2\" não é um de: %3.")
                                .arg(QLatin1String(nome), texto, itens.join(QStringLiteral(", "))));
    return i;
}

bool leSimNao(const QCommandLineParser& p, const char* nome) {
    return item(p, nome, {QStringLiteral("nao"), QStringLiteral("sim")}) == 1;
}

// One code a line, as the panel's lists hold them: whole numbers separated by commas.
QStringList lista(const QCommandLineParser& p, const char* nome) {
    const QString texto = valor(p, nome);
    QStringList itens;
    if (texto.isEmpty())
        return itens;
    static const QRegularExpression inteiro(QStringLiteral("^[0-9]{1,15}$"));
    for (const QString& parte : texto.split(u',')) {
        const QString item = parte.trimmed();
        if (!inteiro.match(item).hasMatch())
            throw OpcaoInvalida(QStringLiteral("--%1: \"%2\" não é uma lista de códigos "
                                               "(números inteiros separados por vírgula): "
                                               "\"%3\" não é um código.")
                                    .arg(QLatin1String(nome), texto, item));
        itens << item;
    }
    return itens;
}

} // namespace

void DeclaraOpcoesFiltro(QCommandLineParser& parser) {
    const FiltrosRelatorio filtros;
    const OpcoesLayouts layouts;
    for (const Opcao& o : opcoes()) {
        QString descricao = QString::fromUtf8(o.descricao);
        const QString padrao = o.padrao(filtros, layouts);
        if (!padrao.isEmpty())
            descricao += QStringLiteral(" Padrão: %1.").arg(padrao);
        parser.addOption(QCommandLineOption(QString::fromLatin1(o.nome), descricao,
                                            QString::fromUtf8(o.valor), padrao));
    }
}

void DeclaraOpcaoLingua(QCommandLineParser& parser) {
    parser.addOption(QCommandLineOption(
        QStringLiteral("language"),
        QStringLiteral("Língua dos textos: pt, es ou en (ou 1, 2, 3, como o host). Padrão: pt."),
        QStringLiteral("lingua"), QStringLiteral("pt")));
}

int LeLingua(const QCommandLineParser& parser) {
    static const QStringList codigos = {QStringLiteral("pt"), QStringLiteral("es"),
                                        QStringLiteral("en")};
    const QString texto = parser.value(QStringLiteral("language")).trimmed().toLower();
    const qsizetype i = codigos.indexOf(texto);
    if (i >= 0)
        return static_cast<int>(i) + 1;
    bool ok = false;
    const int numero = texto.toInt(&ok);
    if (ok && numero >= 1 && numero <= i18n::languageCount)
        return numero;
    throw OpcaoInvalida(
        QStringLiteral("--language: \"%1\" não é um de: pt, es, en, 1, 2, 3.").arg(texto));
}

FiltrosRelatorio LeFiltros(const QCommandLineParser& p, int lingua) {
    FiltrosRelatorio f;
    const QString periodo = valor(p, "periodo");
    if (!periodo.isEmpty()) {
        const QStringList partes = periodo.split(u':');
        if (partes.size() != 2)
            throw OpcaoInvalida(QStringLiteral("--periodo: \"%1\" não está no formato "
                                               "DD/MM/AAAA:DD/MM/AAAA.")
                                    .arg(periodo));
        f.dataInicial = leData(partes[0].trimmed(), "periodo", lingua);
        f.dataFinal = leData(partes[1].trimmed(), "periodo", lingua);
    }
    if (const QString base = valor(p, "data-base"); !base.isEmpty())
        f.dataBase = leData(base, "data-base", lingua);
    f.periodo = item(p, "relativo-a", kRelativoA);
    f.situacao = item(p, "situacao", kSituacao);
    f.quebra = item(p, "totaliza-por", kTotalizaPor);
    f.empresas = lista(p, "empresas");
    f.empresaLocal = static_cast<double>(codigo(p, "empresa-local"));
    f.cliente = valor(p, "cliente");
    f.clienteMatriz = valor(p, "matriz");
    f.regiao = static_cast<double>(codigo(p, "regiao"));
    f.representante = static_cast<double>(codigo(p, "agente"));
    f.tipoCliente = static_cast<double>(codigo(p, "tipo-cliente"));
    f.especies = lista(p, "especies");
    f.especiesDesc = lista(p, "especies-desconsideradas");
    f.especieCobranca = static_cast<double>(codigo(p, "especie-cobranca"));
    f.banco = static_cast<double>(codigo(p, "banco"));
    f.indice = static_cast<double>(codigo(p, "indice"));
    const qint64 tipoBaixa = codigo(p, "tipo-baixa");
    // The panel keeps the write-off type at 0 while only pending titles are asked for.
    if (tipoBaixa != 0 && f.situacao == 0)
        throw OpcaoInvalida(
            QStringLiteral("--tipo-baixa: vale só com --situacao liquidados ou todos."));
    f.tipoBaixa = QString::number(tipoBaixa);
    f.objetoCusto = static_cast<double>(codigo(p, "objeto-custo"));
    f.bordero = QString::number(codigo(p, "bordero"));
    const QString origens = valor(p, "origens").toUpper();
    for (const QChar c : origens) {
        if (!kOrigens.contains(c))
            throw OpcaoInvalida(
                QStringLiteral("--origens: \"%1\" não é uma das letras A, T, O, D, F, P.").arg(c));
    }
    f.origemAdiantamento = origens.contains(u'A');
    f.origemContrato = origens.contains(u'T');
    f.origemConversao = origens.contains(u'O');
    f.origemDiversos = origens.contains(u'D');
    f.origemFaturamento = origens.contains(u'F');
    f.origemPrevisoes = origens.contains(u'P');
    f.chequesPreDatados = leSimNao(p, "cheques-pre-datados");
    f.baixaPerda = leSimNao(p, "baixa-perda");
    f.titulosBordero = leSimNao(p, "titulos-bordero");
    f.baixaCancelamento = leSimNao(p, "baixa-cancelamento");
    return f;
}

OpcoesLayouts LeOpcoesLayouts(const QCommandLineParser& p, const FiltrosRelatorio& f) {
    OpcoesLayouts o;
    o.abatimento = leSimNao(p, "abatimento");
    o.resumoIndices = leSimNao(p, "resumo-indices");
    o.resumoFaixas = leSimNao(p, "resumo-faixas");
    try {
        o.faixasAtraso = LeLimitesFaixas(valor(p, "faixas-atraso"), u',');
    } catch (const LimitesFaixasInvalidos& recusa) {
        throw OpcaoInvalida(QStringLiteral("--faixas-atraso: ") + recusa.mensagem());
    }
    // The panel disables the summary while only settled titles are asked for.
    if (o.resumoFaixas && f.situacao == 1)
        throw OpcaoInvalida(
            QStringLiteral("--resumo-faixas: vale só com --situacao pendentes ou todos."));
    o.situacao = f.situacao;
    o.origens = {f.origemAdiantamento, f.origemContrato,    f.origemConversao,
                 f.origemDiversos,     f.origemFaturamento, f.origemPrevisoes};
    return o;
}
