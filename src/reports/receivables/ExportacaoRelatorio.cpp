/*
 * Converts a layout and its data sources into sheets, either as lists held in memory or through a
 * spool file written out as a workbook and a CSV. Both routes gather the fields from the group
 * headers and the detail band, resolve each field to a column position once, read the source to
 * its end and only then settle the column types, because a type depends on the values seen.
 * Fields, positions, types and cells are parallel lists, so an entry must never be dropped from
 * just one of them. Sources are cursors: whoever reads one to the end has to rewind or close it
 * before it is used again.
 */
#include "ExportacaoRelatorio.h"

#include "CamposCabecalho.h"
#include "PlanilhaFaixas.h"

#include "report/Components.h"
#include "report/DataSource.h"
#include "report/Group.h"
#include "report/Report.h"

#include "export/CsvExport.h"
#include "export/RowSpool.h"
#include "export/XlsxExport.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <optional>

using tableexport::Column;
using tableexport::ColumnType;
using tableexport::Sheet;

namespace {

using Campo = CampoCabecalho;

// The page-header caption printed above a detail column: the label with the same left edge and
// width, lowest on the header when more than one matches.
QString legendaDaColuna(const report::Report& layout, const QRectF& caixa) {
    const report::Label* melhor = nullptr;
    for (const auto& componente : layout.pageHeader().components()) {
        if (componente->kind() != report::Component::Kind::Label)
            continue;
        const auto* label = static_cast<const report::Label*>(componente.get());
        const QRectF& g = label->geometry();
        // The comparison is relative, so it fails for a zero against a tiny difference: 0 and
        // 1e-13 do not match, while 1 and 1 + 1e-13 do. Adding 1 to both sides lets columns at the
        // left margin match.
        if (qFuzzyCompare(g.left() + 1, caixa.left() + 1) &&
            qFuzzyCompare(g.width() + 1, caixa.width() + 1) && !label->text().isEmpty() &&
            (!melhor || g.top() > melhor->geometry().top()))
            melhor = label;
    }
    return melhor ? melhor->text() : QString();
}

QList<Campo> camposDetalhe(const report::Report& layout) {
    QList<Campo> campos;
    for (const auto& componente : layout.detail().components()) {
        if (componente->kind() != report::Component::Kind::DataText)
            continue;
        const auto* dado = static_cast<const report::DataText*>(componente.get());
        const QString legenda = legendaDaColuna(layout, dado->geometry());
        // A column with no caption above it goes out under its own column name rather than with an
        // empty heading.
        campos.push_back(
            {dado->column(), legenda.isEmpty() ? dado->column() : legenda, dado->displayFormat()});
    }
    return campos;
}

// Goes by the stored type, not the content: a number that arrives as a string is not numeric here
// and makes its column text.
bool ehNumero(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// A column's type from its display format and the values it holds: dates stay dates, amounts
// shown with decimals are money, other numbers are codes. Told every value, in any order.
class TipoColuna {
public:
    void observa(const QVariant& v) {
        // Nulls say nothing about the type, so a column of dates with gaps remains a date column.
        if (v.isNull() || !v.isValid())
            return;
        algum_ = true;
        const bool data = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
        // The flags start true and can only fall to false. One value that is not a date ends the
        // date reading for good, and a date mixed with a number ends both, which leaves text.
        datas_ = datas_ && data;
        numeros_ = numeros_ && ehNumero(v);
        // Whole doubles count as integers: 1.0 and 2.0 give an Integer column, and a single 2.5
        // turns it into Money.
        inteiros_ = inteiros_ && ehNumero(v) && v.toDouble() == std::trunc(v.toDouble());
    }

    ColumnType tipo(const Campo& campo) const {
        // The format outranks the values: "#,##0.00" gives Money even when the amounts are all
        // whole or the column is empty.
        if (campo.formato.contains(QLatin1String("0.00")))
            return ColumnType::Money;
        // With no value seen the flags are all still true and the column would pass for dates, so
        // this test has to come before them.
        if (!algum_)
            return campo.formato.contains(QLatin1String("yyyy")) ? ColumnType::Date
                                                                 : ColumnType::Text;
        if (datas_)
            return ColumnType::Date;
        if (numeros_)
            return inteiros_ ? ColumnType::Integer : ColumnType::Money;
        return ColumnType::Text;
    }

private:
    bool datas_ = true;
    bool numeros_ = true;
    bool inteiros_ = true;
    bool algum_ = false;
};

ColumnType tipoColuna(const Campo& campo, const QList<QVariantList>& linhas, qsizetype indice) {
    TipoColuna tipo;
    for (const QVariantList& linha : linhas)
        tipo.observa(linha.at(indice));
    return tipo.tipo(campo);
}

// The source at its first row (opened if it was not) and the position of each field's column.
QList<int> colunasDoInicio(report::DataSource& fonte, const QList<Campo>& campos) {
    if (!fonte.isOpen())
        fonte.open();
    else
        fonte.first();
    QList<int> indices;
    for (const Campo& campo : campos)
        indices.push_back(fonte.indexOf(campo.coluna));
    return indices;
}

// Leaves the source past its last row; the callers rewind or close it.
Sheet planilha(const QString& nome, const QList<Campo>& campos, report::DataSource& fonte) {
    const QList<int> indices = colunasDoInicio(fonte, campos);
    Sheet sheet{nome, {}, {}};
    for (; !fonte.eof(); fonte.next()) {
        QVariantList linha;
        linha.reserve(indices.size());
        // The null for a missing column keeps the later cells under their own captions.
        for (const int i : indices)
            linha.push_back(i < 0 ? QVariant() : fonte.value(i));
        sheet.rows.push_back(std::move(linha));
    }
    for (qsizetype i = 0; i < campos.size(); ++i)
        sheet.columns.push_back({campos[i].legenda, tipoColuna(campos[i], sheet.rows, i)});
    return sheet;
}

// Recognises the full layouts by content: the first subreport in the summary band whose detail
// prints DESCRICAO_INDICE. A null result is what marks a layout as simple for the callers.
const report::SubReport* resumoGeral(const report::Report& layout) {
    for (const auto& componente : layout.summary().components()) {
        if (componente->kind() != report::Component::Kind::SubReport)
            continue;
        const auto* sub = static_cast<const report::SubReport*>(componente.get());
        for (const auto& dado : sub->report().detail().components()) {
            if (dado->kind() == report::Component::Kind::DataText &&
                static_cast<const report::DataText*>(dado.get())->column() ==
                    QLatin1String("DESCRICAO_INDICE"))
                return sub;
        }
    }
    return nullptr;
}

// The simple layouts' summary: the "Total Geral" line of the summary band, summed over the titles.
Sheet resumoSimples(const report::Report& layout, const QList<Column>& colunas,
                    const tableexport::RowFeed& linhas) {
    // Begins with one uncaptioned column and one row. The label fills that column, and each summed
    // column then adds a caption here and a total at the end, in the same order.
    Sheet sheet{QStringLiteral("Resumo"), {{QString(), ColumnType::Text}}, {{}}};
    sheet.rows[0].push_back(QStringLiteral("Total Geral"));
    QList<qsizetype> somadas;
    for (const auto& componente : layout.summary().components()) {
        if (componente->kind() != report::Component::Kind::SumValue)
            continue;
        const auto* soma = static_cast<const report::SumValue*>(componente.get());
        const QString legenda = legendaDaColuna(layout, soma->geometry());
        // Sums are tied to title columns through the caption text, since both take it from the
        // page header by position. With equal captions the first column is used.
        const auto coluna = std::find_if(colunas.begin(), colunas.end(),
                                         [&](const Column& c) { return c.caption == legenda; });
        // A sum without a matching column is skipped before either list grows, so `somadas` and
        // the sheet's columns stay in step.
        if (coluna == colunas.end())
            continue;
        somadas.push_back(coluna - colunas.begin());
        sheet.columns.push_back({legenda, ColumnType::Money});
    }
    QList<double> totais(somadas.size(), 0);
    QVariantList linha;
    // Uses up the feed, so each call needs a fresh one. With columns 4 and 6 summed, rows holding
    // 10 and 2, then 5 and null, give 15 and 2, because a null converts to 0.
    while (linhas(linha)) {
        for (qsizetype k = 0; k < somadas.size(); ++k)
            totais[k] += linha.at(somadas[k]).toDouble();
    }
    for (const double total : totais)
        sheet.rows[0].push_back(total);
    return sheet;
}

} // namespace

Sheet PlanilhaTitulos(report::Report& layout) {
    QList<Campo> campos;
    for (const auto& grupo : layout.groups())
        campos += CamposCabecalho(grupo->header());
    campos += camposDetalhe(layout);
    Sheet sheet = planilha(QStringLiteral("Títulos"), campos, *layout.dataSource());
    // Building the sheet ran the source to its end; PlanilhasRelatorio reads the cost object text
    // from the current row afterwards.
    layout.dataSource()->first();
    return sheet;
}

Sheet PlanilhaResumo(report::Report& layout) {
    if (const report::SubReport* sub = resumoGeral(layout)) {
        QList<Campo> campos;
        for (const auto& componente : sub->report().detail().components()) {
            if (componente->kind() != report::Component::Kind::DataText)
                continue;
            const auto* dado = static_cast<const report::DataText*>(componente.get());
            QString legenda;
            // These two columns get fixed captions; the amounts look theirs up in the outer
            // layout's page header, which works only while the subreport's columns share left edge
            // and width with it.
            if (dado->column() == QLatin1String("CODIGO_INDICE"))
                legenda = QStringLiteral("Código");
            else if (dado->column() == QLatin1String("DESCRICAO_INDICE"))
                legenda = QStringLiteral("Índice");
            else
                legenda = legendaDaColuna(layout, dado->geometry());
            campos.push_back({dado->column(), legenda, dado->displayFormat()});
        }
        report::DataSource& fonte = *sub->report().dataSource();
        Sheet sheet = planilha(QStringLiteral("Resumo"), campos, fonte);
        fonte.close();
        return sheet;
    }

    // A simple layout has no summary source, so the titles are read again in full and summed from
    // memory.
    const Sheet titulos = PlanilhaTitulos(layout);
    qsizetype proxima = 0;
    return resumoSimples(layout, titulos.columns, [&](QVariantList& linha) {
        if (proxima >= titulos.rows.size())
            return false;
        linha = titulos.rows.at(proxima++);
        return true;
    });
}

Sheet PlanilhaFiltros(const OpcoesLayouts& opcoes, const QString& objetoCusto) {
    const TextosCabecalho& t = opcoes.cabecalho;
    auto marca = [](bool b) { return b ? QStringLiteral("Sim") : QStringLiteral("Não"); };
    static const char* const origens[] = {"Adiantamento", "Contrato",    "Conversão",
                                          "Diversos",     "Faturamento", "Previsões"};
    // `situacao` 0 marks only the pending titles, 1 only the settled ones, and any other value
    // marks both.
    Sheet sheet{
        QStringLiteral("Filtros"),
        {{QStringLiteral("Filtro"), ColumnType::Text}, {QStringLiteral("Valor"), ColumnType::Text}},
        {
            {QStringLiteral("Empresa Local"), t.empresaLocal},
            {QStringLiteral("Espécie Cobranca"), t.especieCobranca},
            {QStringLiteral("Banco"), t.banco},
            {QStringLiteral("Cliente"), t.cliente},
            {QStringLiteral("Tipo Cliente"), t.tipoCliente},
            {QStringLiteral("Região Venda"), t.regiaoVenda},
            {QStringLiteral("Tipo Baixa"), t.tipoBaixa},
            {QStringLiteral("Objeto de Custo"), objetoCusto},
            {QStringLiteral("Empresa"), t.empresa},
            {QStringLiteral("Espécie Título"), t.especieTitulo},
            {QStringLiteral("Índice"), t.indice},
            {QStringLiteral("Matriz"), t.matriz},
            {QStringLiteral("Agente"), t.agente},
            {QStringLiteral("Borderô"), opcoes.borderoRotulo},
            {QStringLiteral("Pendentes"), marca(opcoes.situacao != 1)},
            {QStringLiteral("Liquidados"), marca(opcoes.situacao != 0)},
            {QStringLiteral("Imprimir Títulos Borderô"), marca(t.imprimirTitulosBordero)},
        }};
    // The names pair with the flags by index, so `origens` here and in the options must keep the
    // same order.
    for (int i = 0; i < 6; ++i)
        sheet.rows.push_back(
            {QString::fromUtf8(origens[i]), marca(opcoes.origens[static_cast<size_t>(i)])});
    return sheet;
}

QList<Sheet> PlanilhasRelatorio(report::Report& layout, const OpcoesLayouts& opcoes) {
    Sheet titulos = PlanilhaTitulos(layout);
    // The cost object filter text is a column of every row (P_OBJETO_CUSTO).
    QString objetoCusto;
    // With no titles there is no row to read, and the filter text stays empty.
    if (report::DataSource* fonte = layout.dataSource(); fonte && !fonte->eof()) {
        if (const int i = fonte->indexOf(QStringLiteral("P_OBJETO_CUSTO")); i >= 0)
            objetoCusto = fonte->value(i).toString();
    }
    return {std::move(titulos), PlanilhaResumo(layout), PlanilhaFiltros(opcoes, objetoCusto)};
}

// Reads the titles once, spooling the rows while observing their types, then writes each requested
// file from the spool. With both paths empty the titles are still read and counted.
qint64 GravaPlanilhas(report::Report& layout, const OpcoesLayouts& opcoes,
                      const SaidasPlanilha& saidas, const ProgressoPlanilha& progresso) {
    const auto avisa = [&](FasePlanilha fase, qint64 linhas) {
        // Cancelling travels as an exception, so it leaves the read loop and the writers alike.
        // Without a progress function nothing can cancel.
        if (progresso && !progresso(fase, linhas))
            throw tableexport::WriteCancelled();
    };
    QList<Campo> campos;
    for (const auto& grupo : layout.groups())
        campos += CamposCabecalho(grupo->header());
    campos += camposDetalhe(layout);

    report::DataSource& fonte = *layout.dataSource();
    const QList<int> indices = colunasDoInicio(fonte, campos);
    // The cost object filter text is a column of every row (P_OBJETO_CUSTO).
    const int indiceObjetoCusto = fonte.indexOf(QStringLiteral("P_OBJETO_CUSTO"));
    QString objetoCusto;
    std::vector<TipoColuna> tipos(size_t(campos.size()));
    tableexport::RowSpool titulos;
    QVariantList linha;
    std::optional<PlanilhaFaixas> faixas;
    if (opcoes.resumoFaixas)
        faixas.emplace(layout, fonte, opcoes.faixasAtraso);
    // Reported before the first row, so a run can be stopped even when there are no titles.
    avisa(FasePlanilha::LendoTitulos, 0);
    for (; !fonte.eof(); fonte.next()) {
        // Must run before next(), while the source still stands on this row; the ageing bands
        // depend on receiving the rows in print order.
        if (faixas)
            faixas->linha(fonte);
        // The spool is still empty only on the first row, since the append comes further down; the
        // text is therefore read once.
        if (titulos.rowCount() == 0 && indiceObjetoCusto >= 0)
            objetoCusto = fonte.value(indiceObjetoCusto).toString();
        linha.clear();
        for (qsizetype i = 0; i < indices.size(); ++i) {
            linha.push_back(indices[i] < 0 ? QVariant() : fonte.value(indices[i]));
            tipos[size_t(i)].observa(linha.back());
        }
        titulos.append(linha);
        avisa(FasePlanilha::LendoTitulos, titulos.rowCount());
    }
    // The types are final only after the last row, so the columns are built here, ahead of both
    // writers.
    QList<Column> colunas;
    for (qsizetype i = 0; i < campos.size(); ++i)
        colunas.push_back({campos[i].legenda, tipos[size_t(i)].tipo(campos[i])});

    // Each call starts a new reader at the first spooled row, which lets the titles sheet, the
    // simple summary and the CSV each read everything. Copies of one feed share the reader and so
    // its position. The feeds refer to the spool and must not outlive it.
    const auto leitura = [&titulos]() {
        auto leitor = std::make_shared<tableexport::RowSpool::Reader>(titulos);
        return [leitor](QVariantList& proxima) { return leitor->next(proxima); };
    };
    const auto progressoDe = [&](FasePlanilha fase) {
        // `fase` is captured by value because the parameter is gone once the lambda is returned.
        // The result is always true, as a stop leaves through the exception from `avisa`.
        return [&avisa, fase](qint64 linhas) {
            avisa(fase, linhas);
            return true;
        };
    };
    if (!saidas.xlsx.isEmpty()) {
        tableexport::XlsxWorkbook livro(saidas.xlsx, saidas.nomeXlsx, saidas.linhasPorPlanilha);
        livro.addSheet(QStringLiteral("Títulos"), colunas, leitura(),
                       progressoDe(FasePlanilha::GravandoXlsx));
        // Only a full layout goes through PlanilhaResumo; for a simple one that call would load
        // all the titles into memory, so the sums come from the spool instead.
        if (resumoGeral(layout) != nullptr)
            livro.addSheet(PlanilhaResumo(layout));
        else
            livro.addSheet(resumoSimples(layout, colunas, leitura()));
        if (faixas) {
            // Taken only now, after every title row has been fed in; the chart is built on this
            // same sheet, which is added first.
            const tableexport::Sheet planilha = faixas->termina();
            livro.addSheet(planilha);
            livro.addColumnChart(planilha, faixas->grafico());
        }
        livro.addSheet(PlanilhaFiltros(opcoes, objetoCusto));
        livro.close();
    }
    if (!saidas.csv.isEmpty())
        tableexport::writeCsvFile(saidas.csv, colunas, leitura(), saidas.nomeCsv,
                                  progressoDe(FasePlanilha::GravandoCsv));
    return titulos.rowCount();
}
