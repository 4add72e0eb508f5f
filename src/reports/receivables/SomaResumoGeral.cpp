#include "SomaResumoGeral.h"

#include "ConsultasRelatorio.h"

#include <set>
#include <vector>

namespace {

// Where a column of the general summary is in the per-group rows.
qsizetype naLinhaDoGrupo(const QString& coluna) {
    return TConsultasRelatorio::ColunasResumoQuebra().indexOf(coluna);
}

// The amounts and counts, summed; the rest is the same in every row of an index.
const QStringList kSomadas{QStringLiteral("ACRESCIMO"),
                           QStringLiteral("DESCONTO"),
                           QStringLiteral("VALOR"),
                           QStringLiteral("VALOR_BRUTO"),
                           QStringLiteral("VALOR_ATUALIZADO"),
                           QStringLiteral("VALOR_PENDENTE"),
                           QStringLiteral("VALOR_LIQUIDADO"),
                           QStringLiteral("VALOR_ACRESCIMOS"),
                           QStringLiteral("VALOR_DESCONTOS"),
                           QStringLiteral("LINHAS"),
                           QStringLiteral("ABATIMENTO")};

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
        todas.removeOne(QStringLiteral("TOTAL_LINHAS"));
        return todas;
    }();
    return colunas;
}

void SomaResumoGeral::soma(const QVariantList& linhaGrupo) {
    // Per general column, its place in the per-group rows; the summed ones by their place.
    static const std::vector<qsizetype> doGrupo = [] {
        std::vector<qsizetype> posicoes;
        for (const QString& coluna : ColunasResumoGeral()) {
            posicoes.push_back(naLinhaDoGrupo(coluna));
        }
        return posicoes;
    }();
    static const std::vector<qsizetype> somadas = [] {
        std::vector<qsizetype> posicoes;
        for (const QString& coluna : kSomadas) {
            posicoes.push_back(ColunasResumoGeral().indexOf(coluna));
        }
        return posicoes;
    }();
    const std::pair chave{
        linhaGrupo.at(naLinhaDoGrupo(QStringLiteral("CODIGO_INDICE"))).toDouble(),
        linhaGrupo.at(naLinhaDoGrupo(QStringLiteral("DESCRICAO_INDICE"))).toString()};
    const auto [lugar, nova] = porIndice_.try_emplace(chave);
    QVariantList& linha = lugar->second;
    if (nova) {
        for (const qsizetype i : doGrupo) {
            linha << linhaGrupo.at(i);
        }
        return;
    }
    for (const qsizetype i : somadas) {
        linha[i] = somaSql(linha.at(i), linhaGrupo.at(doGrupo[static_cast<size_t>(i)]));
    }
}

QList<QVariantList> SomaResumoGeral::linhas() const {
    std::set<double> codigos;
    for (const auto& [chave, linha] : porIndice_) {
        codigos.insert(chave.first);
    }
    QList<QVariantList> linhas;
    for (const auto& [chave, linha] : porIndice_) {
        linhas << linha;
        linhas.back()[ColunasResumoGeral().indexOf(QStringLiteral("QTD_INDICES"))] =
            static_cast<qlonglong>(codigos.size());
    }
    return linhas;
}
