/*
 * Turns rows read one at a time into a sheet of ageing bands. The constructor fixes the columns
 * from the layout's groups and the band limits. Each row then goes to the accumulator, and a
 * change of group key first writes out the rows of the group just ended. The closing call flushes
 * the last group, appends the totals and points the chart at them, so the chart is complete only
 * after that call.
 */
#include "PlanilhaFaixas.h"

#include "CamposCabecalho.h"

#include "report/Components.h"
#include "report/DataSource.h"
#include "report/Group.h"
#include "report/Report.h"

using tableexport::Column;
using tableexport::ColumnType;

PlanilhaFaixas::PlanilhaFaixas(const report::Report& layout, const report::DataSource& fonte,
                               const QList<int>& limites)
    : faixas_(limites)
    , titulo_(fonte.indexOf(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")))
    , tipo_(fonte.indexOf(QStringLiteral("TIPO_DOC")))
    , indice_(fonte.indexOf(QStringLiteral("CODIGO_INDICE")))
    , atraso_(fonte.indexOf(QStringLiteral("DIAS_ATRASO")))
    , pendente_(fonte.indexOf(QStringLiteral("VALOR_PENDENTE")))
    , atualizado_(fonte.indexOf(QStringLiteral("VALOR_ATUALIZADO"))) {
    sheet_.name = QStringLiteral("Faixas de Atraso");
    for (const auto& grupo : layout.groups()) {
        // The title group of the layouts breaks on the key: it is no group of the summary.
        if (chaves_.size() == 2)
            break;
        // The first field of the header names the group.
        const QList<CampoCabecalho> campos = CamposCabecalho(grupo->header());
        // value(0) yields a default field when the header has none, where at(0) would be out of
        // range.
        const CampoCabecalho campo = campos.value(0);
        chaves_ << fonte.indexOf(grupo->breakColumn());
        rotulos_ << fonte.indexOf(campo.coluna);
        sheet_.columns << Column{campo.legenda, ColumnType::Text};
    }
    sheet_.columns << Column{QStringLiteral("Índice"), ColumnType::Integer};
    for (const QString& nome : faixas_.nomes())
        sheet_.columns << Column{nome, ColumnType::Money};
    sheet_.columns << Column{QStringLiteral("Total"), ColumnType::Money};
}

void PlanilhaFaixas::linha(const report::DataSource& fonte) {
    // A column the source lacks has index -1 and reads as a null variant, so the amounts taken
    // from it become 0.
    const auto valor = [&fonte](int i) { return i < 0 ? QVariant() : fonte.value(i); };
    QVariantList chave;
    for (const int i : chaves_)
        chave << valor(i);
    // Must run before the labels change, because the closing rows are written with the old group's
    // labels. Only neighbouring rows are compared, so a key that comes back later starts a new
    // block.
    if (temGrupo_ && chave != chaveAtual_)
        fechaGrupo();
    if (!temGrupo_ || chave != chaveAtual_) {
        chaveAtual_ = chave;
        rotuloAtual_.clear();
        for (const int i : rotulos_)
            rotuloAtual_ << valor(i);
        temGrupo_ = true;
    }
    LinhaFaixa l;
    l.titulo = valor(titulo_).toDouble();
    l.tipoDocumento = valor(tipo_).toString();
    l.indice = valor(indice_).toDouble();
    // Kept as a variant so that a null delay is not turned into 0 days.
    l.diasAtraso = valor(atraso_);
    l.pendente = valor(pendente_).toDouble();
    l.atualizado = valor(atualizado_).toDouble();
    faixas_.linha(l);
}

void PlanilhaFaixas::fechaGrupo() {
    const SomaFaixas soma = faixas_.fechaGrupo();
    for (const auto& [codigo, totais] : soma.indices()) {
        QVariantList linha = rotuloAtual_;
        linha << codigo;
        for (const double v : totais.pendente)
            linha << v;
        linha << totais.totalPendente();
        sheet_.rows << linha;
    }
}

tableexport::Sheet PlanilhaFaixas::termina() {
    if (temGrupo_)
        fechaGrupo();
    temGrupo_ = false;
    // The index column follows the group columns: with two groups it is column 2 and the bands
    // start at 3. Five bands end at 7, leaving the total in 8 out of the chart.
    const int primeira = int(chaves_.size()) + 1;
    tableexport::ColumnChart& grafico = grafico_;
    grafico.seriesRows.clear();
    grafico.title = QStringLiteral("Valor pendente por faixa de atraso");
    grafico.firstColumn = primeira;
    grafico.lastColumn = primeira + int(faixas_.nomes().size()) - 1;
    grafico.nameColumn = 0;
    for (const auto& [codigo, totais] : faixas_.total().indices()) {
        QVariantList linha{QStringLiteral("Total - índice %1").arg(codigo)};
        while (linha.size() < chaves_.size())
            linha << QVariant();
        linha << codigo;
        for (const double v : totais.pendente)
            linha << v;
        linha << totais.totalPendente();
        // Taken before the append, so the size is the position this row is about to get.
        grafico.seriesRows << sheet_.rows.size();
        sheet_.rows << linha;
    }
    // The due-date grouping's field is a date.
    for (qsizetype c = 0; c < rotulos_.size(); ++c) {
        for (const QVariantList& l : sheet_.rows) {
            const int tipo = l.at(c).typeId();
            if (tipo == QMetaType::QDate || tipo == QMetaType::QDateTime)
                sheet_.columns[c].type = ColumnType::Date;
        }
    }
    // Moves the rows out of the member, so this can be called only once per object.
    return std::move(sheet_);
}
