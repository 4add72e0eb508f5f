#include "reports/receivables/ExportacaoRelatorio.h"
#include "ReadBack.h"
#include "RelatorioFixture.h"
#include "export/XlsxExport.h"
#include "report/DisplayList.h"
#include "report/Generator.h"
#include "reports/receivables/ExecucaoRelatorio.h"

#include <QJsonObject>

namespace {

// The report's spreadsheet sheets from a run prepared without a window, written as XLSX and read
// back with openpyxl, against the printed pages of the same run.
class ExportacaoRelatorio : public RelatorioFixture {
protected:
    QJsonArray exporta(int quebra, report::Report** escolhido = nullptr) {
        TConsultasRelatorio& c = consultas();
        FiltrosRelatorio f = filtros();
        f.quebra = quebra;
        c.PreparaSelecao(f);
        execucao = std::make_unique<TExecucaoRelatorio>(c);
        OpcoesLayouts opcoes;
        opcoes.situacao = 2;
        opcoes.cabecalho.empresa = QStringLiteral("< Todas >");
        report::Report* layout = execucao->EscolheLayout(opcoes, quebra);
        EXPECT_NE(layout, nullptr);
        if (escolhido)
            *escolhido = layout;
        const QString arquivo = dir_.filePath(QStringLiteral("relatorio.xlsx"));
        tableexport::writeXlsx(arquivo, PlanilhasRelatorio(*layout, opcoes));
        return readback::xlsx(arquivo);
    }

    static int coluna(const QJsonArray& linhas, const QString& legenda) {
        const QJsonArray cabecalho = linhas[0].toArray();
        for (int i = 0; i < cabecalho.size(); ++i) {
            if (cabecalho[i]["value"].toString() == legenda)
                return i;
        }
        ADD_FAILURE() << "no column " << legenda.toStdString();
        return 0;
    }

    static double soma(const QJsonArray& linhas, int c) {
        double total = 0;
        for (qsizetype r = 1; r < linhas.size(); ++r)
            total += linhas[r][c]["value"].toDouble();
        return total;
    }

    std::unique_ptr<TExecucaoRelatorio> execucao;
};

TEST_F(ExportacaoRelatorio, SimpleLayoutRowsInReportOrderWithTheirGroupAndTheTotal) {
    titulo(2, "T-2", "20/06/2024", 500);
    titulo(1, "T-1", "10/06/2024", 1234.5);
    titulo(3, "T-3", "15/06/2024", 100.25, QStringLiteral("CODIGO_CLIENTE = 200"));
    report::Report* layout = nullptr;
    const QJsonArray livro = exporta(0, &layout);
    ASSERT_EQ(livro.size(), 3);
    EXPECT_EQ(livro[0]["name"].toString(), QStringLiteral("Títulos"));
    EXPECT_EQ(livro[1]["name"].toString(), QStringLiteral("Resumo"));
    EXPECT_EQ(livro[2]["name"].toString(), QStringLiteral("Filtros"));

    const QJsonArray linhas = livro[0]["rows"].toArray();
    ASSERT_EQ(linhas.size(), 4);
    const int titulo = coluna(linhas, QStringLiteral("Título"));
    const int valor = coluna(linhas, QStringLiteral("Valor"));
    const int chave = coluna(linhas, QStringLiteral("Chave"));
    const int vencimento = coluna(linhas, QStringLiteral("Vencimento"));
    const int cliente = coluna(linhas, QStringLiteral("Cliente"));
    EXPECT_LT(cliente, titulo); // the grouping comes before the detail columns

    // The report's order: by customer, then due date.
    QStringList ordem;
    for (qsizetype r = 1; r < linhas.size(); ++r)
        ordem << linhas[r][titulo]["value"].toString();
    const QStringList esperada{QStringLiteral("T-1"), QStringLiteral("T-2"), QStringLiteral("T-3")};
    EXPECT_EQ(ordem, esperada);
    EXPECT_NE(linhas[1][cliente]["value"].toString(), linhas[3][cliente]["value"].toString());

    EXPECT_EQ(linhas[1][chave]["type"].toString(), QStringLiteral("int"));
    EXPECT_EQ(linhas[1][vencimento]["type"].toString(), QStringLiteral("datetime"));
    EXPECT_EQ(linhas[1][vencimento]["value"].toString(), QStringLiteral("10/06/2024"));
    EXPECT_EQ(linhas[1][valor]["format"].toString(), QStringLiteral("#,##0.00"));
    EXPECT_DOUBLE_EQ(soma(linhas, valor), 1834.75);

    // The summary's "Total Geral" equals the column's total and the printed one.
    const QJsonArray resumo = livro[1]["rows"].toArray();
    ASSERT_EQ(resumo.size(), 2);
    EXPECT_EQ(resumo[1][0]["value"].toString(), QStringLiteral("Total Geral"));
    EXPECT_DOUBLE_EQ(resumo[1][coluna(resumo, QStringLiteral("Valor"))]["value"].toDouble(),
                     1834.75);
    const auto documento = report::generate(*layout).document;
    QStringList textos;
    for (int p = 0; p < documento->pageCount(); ++p) {
        for (const report::Primitive& primitiva : documento->page(p).primitives()) {
            if (primitiva.kind == report::PrimitiveKind::Text)
                textos << documento->page(p).text(primitiva).toString();
        }
    }
    EXPECT_TRUE(textos.contains(QStringLiteral("1.834,75"))) << textos.join(u'|').toStdString();

    const QJsonArray filtrosLinhas = livro[2]["rows"].toArray();
    bool empresa = false;
    for (const QJsonValue linha : filtrosLinhas) {
        if (linha[0]["value"].toString() == QStringLiteral("Empresa"))
            empresa = linha[1]["value"].toString() == QStringLiteral("< Todas >");
    }
    EXPECT_TRUE(empresa);
}

TEST_F(ExportacaoRelatorio, FullLayoutSummarisesByIndex) {
    titulo(1, "T-1", "10/06/2024", 1000);
    titulo(2, "T-2", "12/06/2024", 300, QStringLiteral("CODIGO_INDICE = 2"));
    titulo(3, "T-3", "14/06/2024", 200, QStringLiteral("CODIGO_INDICE = 2"));
    const QJsonArray livro = exporta(1);
    ASSERT_EQ(livro.size(), 3);
    EXPECT_EQ(livro[0]["rows"].toArray().size(), 4);
    const QJsonArray resumo = livro[1]["rows"].toArray();
    ASSERT_EQ(resumo.size(), 3);
    const int indice = coluna(resumo, QStringLiteral("Índice"));
    const int valor = coluna(resumo, QStringLiteral("Valor"));
    EXPECT_EQ(resumo[1][indice]["value"].toString(), QStringLiteral("REAL"));
    EXPECT_DOUBLE_EQ(resumo[1][valor]["value"].toDouble(), 1000);
    EXPECT_EQ(resumo[2][indice]["value"].toString(), QStringLiteral("DOLAR"));
    EXPECT_DOUBLE_EQ(resumo[2][valor]["value"].toDouble(), 500);
}

// The sheet "Faixas de Atraso" of an XLSX export with the ageing summary: a row per customer and
// index with the bands' pending amounts, the totals per index, and a native column chart of the
// totals, one series per index; read back with openpyxl.
TEST_F(ExportacaoRelatorio, AgeingSheetWithItsColumnChart) {
    titulo(1, "T-1", "28/06/2024", 100);                                         // A vencer
    titulo(2, "T-2", "10/06/2024", 200);                                         // 18 days
    titulo(3, "T-3", "20/05/2024", 300, QStringLiteral("CODIGO_INDICE = 2"));    // 39 days
    titulo(4, "T-4", "01/01/2024", 400, QStringLiteral("CODIGO_CLIENTE = 200")); // 179 days
    TConsultasRelatorio& c = consultas();
    FiltrosRelatorio f = filtros();
    f.dataInicial = data("01/01/2024");
    c.PreparaSelecao(f);
    execucao = std::make_unique<TExecucaoRelatorio>(c);
    OpcoesLayouts opcoes;
    opcoes.situacao = 2;
    opcoes.resumoFaixas = true;
    opcoes.faixasAtraso = {30, 90};
    report::Report* layout = execucao->EscolheLayout(opcoes, 0);
    ASSERT_NE(layout, nullptr);
    const QString arquivo = dir_.filePath(QStringLiteral("faixas.xlsx"));
    SaidasPlanilha saidas;
    saidas.xlsx = arquivo;
    saidas.nomeXlsx = arquivo;
    GravaPlanilhas(*layout, opcoes, saidas);

    const QJsonArray livro = readback::xlsx(arquivo);
    ASSERT_EQ(livro.size(), 4);
    EXPECT_EQ(livro[2]["name"].toString(), QStringLiteral("Faixas de Atraso"));
    QStringList linhas;
    for (const QJsonValue& linha : livro[2]["rows"].toArray()) {
        QStringList celulas;
        for (const QJsonValue& celula : linha.toArray())
            celulas << celula["value"].toVariant().toString();
        linhas << celulas.join(u'|');
    }
    EXPECT_EQ(
        emLinhas(linhas),
        emLinhas({"Objeto de Custo|Cliente|Índice|A vencer|1 a 30 dias|31 a 90 dias|"
                  "Acima de 90 dias|Total",
                  "Sem Objeto de Custo|100 - Alfa|1|100|200|0|0|300",
                  "Sem Objeto de Custo|100 - Alfa|2|0|0|300|0|300",
                  "Sem Objeto de Custo|200 - Beta|1|0|0|0|400|400",
                  "Total - índice 1||1|100|200|0|400|700", "Total - índice 2||2|0|0|300|0|300"}));

    const QJsonArray graficos = readback::run("le_graficos.py", arquivo);
    ASSERT_EQ(graficos.size(), 4);
    for (const int i : {0, 1, 3})
        EXPECT_TRUE(graficos[i]["charts"].toArray().isEmpty());
    const QJsonArray charts = graficos[2]["charts"].toArray();
    ASSERT_EQ(charts.size(), 1);
    EXPECT_EQ(charts[0]["tag"].toString(), QStringLiteral("barChart"));
    EXPECT_EQ(charts[0]["direction"].toString(), QStringLiteral("col"));
    const QJsonArray series = charts[0]["series"].toArray();
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(series[0]["values"].toString(), QStringLiteral("'Faixas de Atraso'!$D$5:$G$5"));
    EXPECT_EQ(series[0]["categories"].toString(), QStringLiteral("'Faixas de Atraso'!$D$1:$G$1"));
    EXPECT_EQ(series[0]["name"].toString(), QStringLiteral("'Faixas de Atraso'!$A$5"));
    EXPECT_EQ(series[1]["values"].toString(), QStringLiteral("'Faixas de Atraso'!$D$6:$G$6"));
}

} // namespace
