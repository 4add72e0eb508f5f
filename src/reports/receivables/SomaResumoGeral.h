#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <map>
#include <utility>

// The general summary as the sum of per-group summary rows (in the columns of
// TConsultasRelatorio::ColunasResumoQuebra), row for row as the general summary query gives it:
// one row per index in index order, each amount summed as SQL sums (null while every part is
// null, a whole number while every part is one), the number of indexes of the whole, and the
// run's parameters as any row carries them. TOTAL_LINHAS, a per-group figure, is left out.
class SomaResumoGeral {
public:
    void soma(const QVariantList& linhaGrupo);
    void limpa() { porIndice_.clear(); }
    // In the columns of ColunasResumoGeral().
    QList<QVariantList> linhas() const;

    static const QStringList& ColunasResumoGeral();

private:
    // Per index, its rows summed so far, in the per-group columns.
    std::map<std::pair<double, QString>, QVariantList> porIndice_;
};
