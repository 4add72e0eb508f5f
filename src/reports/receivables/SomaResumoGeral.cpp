#include "SomaResumoGeral.h"

#include "ConsultasRelatorio.h"

#include <set>
#include <vector>

namespace {

qsizetype posicao(const char* coluna) {
    return TConsultasRelatorio::ColunasResumoQuebra().indexOf(QLatin1String(coluna));
}

// The columns every row of an index carries alike; every other one is an amount or a count and is
// summed. TOTAL_LINHAS, a per-group figure, is left out of the general rows.
const QStringList kIguaisPorIndice{
    QStringLiteral("CODIGO_INDICE"), QStringLiteral("DESCRICAO_INDICE"),
    QStringLiteral("QTD_INDICES"),   QStringLiteral("P_DATA_INICIAL"),
    QStringLiteral("P_DATA_FINAL"),  QStringLiteral("SEQUENCIAL_BORDERO"),
    QStringLiteral("TOTAL_LINHAS")};

QVariant somaSql(const QVariant& a, const QVariant& b) {
    if (a.isNull()) {
        return b;
    }
    if (b.isNull()) {
        return a;
    }
    if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
        return a.toLongLong() + b.toLongLong();
    }
    return a.toDouble() + b.toDouble();
}

} // namespace

const QStringList& SomaResumoGeral::ColunasResumoGeral() {
    static const QStringList colunas = [] {
        QStringList todas = TConsultasRelatorio::ColunasResumoQuebra();
        todas.removeAt(posicao("TOTAL_LINHAS"));
        return todas;
    }();
    return colunas;
}

void SomaResumoGeral::soma(const QVariantList& linhaGrupo) {
    static const std::vector<qsizetype> somadas = [] {
        std::vector<qsizetype> posicoes;
        const QStringList& colunas = TConsultasRelatorio::ColunasResumoQuebra();
        for (qsizetype i = 0; i < colunas.size(); ++i) {
            if (!kIguaisPorIndice.contains(colunas.at(i))) {
                posicoes.push_back(i);
            }
        }
        return posicoes;
    }();
    static const qsizetype codigo = posicao("CODIGO_INDICE");
    static const qsizetype descricao = posicao("DESCRICAO_INDICE");
    const auto [lugar, nova] = porIndice_.try_emplace(
        {linhaGrupo.at(codigo).toDouble(), linhaGrupo.at(descricao).toString()}, linhaGrupo);
    if (!nova) {
        for (const qsizetype i : somadas) {
            lugar->second[i] = somaSql(lugar->second.at(i), linhaGrupo.at(i));
        }
    }
}

QList<QVariantList> SomaResumoGeral::linhas() const {
    static const qsizetype qtdIndices = posicao("QTD_INDICES");
    static const qsizetype totalLinhas = posicao("TOTAL_LINHAS");
    std::set<double> codigos;
    for (const auto& [chave, linha] : porIndice_) {
        codigos.insert(chave.first);
    }
    QList<QVariantList> linhas;
    for (const auto& [chave, linha] : porIndice_) {
        QVariantList geral = linha;
        geral[qtdIndices] = static_cast<qlonglong>(codigos.size());
        geral.removeAt(totalLinhas);
        linhas << geral;
    }
    return linhas;
}
