#include "SomaResumoGeral.h"

#include "ConsultasRelatorio.h"

#include <set>

namespace {

// Positions in the per-group columns; the general summary's columns are the first
// kColunasGeral of them.
constexpr int kCodigoIndice = 0;
constexpr int kDescricaoIndice = 1;
constexpr int kQtdIndices = 12;
constexpr int kColunasGeral = 17;
constexpr int kSomadas[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15};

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
    static const QStringList colunas =
        TConsultasRelatorio::ColunasResumoQuebra().mid(0, kColunasGeral);
    return colunas;
}

void SomaResumoGeral::soma(const QVariantList& linhaGrupo) {
    const std::pair chave{linhaGrupo.at(kCodigoIndice).toDouble(),
                          linhaGrupo.at(kDescricaoIndice).toString()};
    const auto [lugar, nova] = porIndice_.try_emplace(chave);
    if (nova) {
        lugar->second = linhaGrupo.mid(0, kColunasGeral);
        return;
    }
    for (const int coluna : kSomadas) {
        lugar->second[coluna] = somaSql(lugar->second.at(coluna), linhaGrupo.at(coluna));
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
        linhas.back()[kQtdIndices] = static_cast<qlonglong>(codigos.size());
    }
    return linhas;
}
