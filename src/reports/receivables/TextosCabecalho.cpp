#include "TextosCabecalho.h"

namespace {

QStringList linhasPreenchidas(const QStringList& linhas) {
    QStringList preenchidas;
    for (const QString& linha : linhas) {
        const QString aparada = linha.trimmed();
        if (!aparada.isEmpty()) {
            preenchidas << aparada;
        }
    }
    return preenchidas;
}

} // namespace

QString TextoEspecies(const QStringList& especies, const QStringList& especiesDesconsideradas) {
    const QStringList incluidas = linhasPreenchidas(especies);
    QString texto =
        QStringLiteral("Considerada(s): ") +
        (incluidas.isEmpty() ? QStringLiteral("< Todas >") : incluidas.join(QStringLiteral(", ")));
    const QStringList fora = linhasPreenchidas(especiesDesconsideradas);
    texto += QStringLiteral(" - Desconsiderada(s): ") +
             (fora.isEmpty() ? QStringLiteral("< Nenhuma >") : fora.join(QStringLiteral(", ")));
    return texto;
}

QString TextoEmpresas(const QStringList& linhas) {
    const QStringList empresas = linhasPreenchidas(linhas);
    return empresas.isEmpty() ? QStringLiteral("< Todas >") : empresas.join(QStringLiteral(", "));
}

std::optional<QString> TextoEmpresaLocalPeriodo(const QString& empresaLocal, int periodo,
                                                const QString& dataInicial,
                                                const QString& dataFinal, const QDate& dataBase,
                                                const QString& formatoData) {
    QString nome;
    switch (periodo) {
    case 0:
        nome = QStringLiteral("Período Vencimento: ");
        break;
    case 1:
        nome = QStringLiteral("Período Baixa: ");
        break;
    case 2:
        nome = QStringLiteral("Período Emissão: ");
        break;
    default:
        return std::nullopt;
    }
    return empresaLocal + QStringLiteral(" - ") + nome + dataInicial + QStringLiteral(" a ") +
           dataFinal + QStringLiteral(" - Data Base: ") + dataBase.toString(formatoData);
}

QString TextoCodigo(const QString& textoCodigo, double codigo, const QString& nome) {
    if (codigo == 0) {
        return QStringLiteral("< Todas >");
    }
    return textoCodigo + QStringLiteral(" - ") + nome;
}

Layout EscolheLayout(double qtdIndices, double codigoIndice, int quebra) {
    Agrupamento agrupamento = Agrupamento::EspCobranca;
    switch (quebra) {
    case 0:
        agrupamento = Agrupamento::Cliente;
        break;
    case 1:
        agrupamento = Agrupamento::Vencimento;
        break;
    case 2:
        agrupamento = Agrupamento::Agente;
        break;
    default:
        break;
    }
    const bool simples = !(qtdIndices > 1) && codigoIndice == 1;
    return Layout{agrupamento, simples};
}

QString NomeLayout(const Layout& layout) {
    QString nome = QStringLiteral("ppRelatorio");
    switch (layout.agrupamento) {
    case Agrupamento::Cliente:
        nome += QStringLiteral("Cliente");
        break;
    case Agrupamento::Vencimento:
        nome += QStringLiteral("Vencimento");
        break;
    case Agrupamento::Agente:
        nome += QStringLiteral("Agente");
        break;
    case Agrupamento::EspCobranca:
        nome += QStringLiteral("EspCobranca");
        break;
    }
    return layout.simples ? nome + QStringLiteral("Simples") : nome;
}
