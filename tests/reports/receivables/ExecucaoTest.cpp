#include "JanelaRelatorioFixture.h"

#include <QTest>
#include <QToolButton>

namespace {

// The report run from the window's buttons to the output, on the queries' small fixture: the
// outputs are replaced by stand-ins that record the layout and the texts of its pages.
class Execucao : public RelatorioFixture {
protected:
    void SetUp() override {
        RelatorioFixture::SetUp();
        consultas("ANA");
        tela.abre(QDate(2024, 6, 1), QDate(2024, 6, 30), QDate(2024, 6, 28));
    }

    void TearDown() override {
        tela.fecha();
        RelatorioFixture::TearDown();
    }

    void clica(QToolButton* botao) { QTest::mouseClick(botao, Qt::LeftButton); }

    // Each run's output as "destination:layout".
    QStringList saidas() const {
        QStringList lista;
        for (const JanelaRelatorio::Saida& saida : tela.saidas)
            lista << QStringLiteral("%1:%2").arg(saida.destino, saida.layout);
        return lista;
    }

    // The texts of every page of every output.
    QStringList textos() const {
        QStringList lista;
        for (const JanelaRelatorio::Saida& saida : tela.saidas) {
            for (const TextoPagina& texto : textosDe(*saida.documento))
                lista << texto.texto;
        }
        return lista;
    }

    JanelaRelatorio tela;
};

TEST_F(Execucao, VisualizaPreviewsTheSimpleLayoutOfAResultInIndex1) {
    titulo(1, "T-1", "10/06/2024", 1000);
    titulo(2, "T-2", "20/06/2024", 500);
    clica(tela.janela->B_Visualiza);
    ASSERT_EQ(saidas(), QStringList{"tela:ppRelatorioClienteSimples"}) << tela.falhas.join("; ");
    const QStringList paginas = textos();
    EXPECT_TRUE(paginas.contains("T-1") && paginas.contains("T-2"));
    EXPECT_TRUE(paginas.contains("Total Geral"));
    EXPECT_TRUE(paginas.contains("1.500,00")); // the grand total of VALOR
    // The header echoes the filters.
    EXPECT_TRUE(paginas.contains("Considerada(s): < Todas > - Desconsiderada(s): < Nenhuma >"));
    EXPECT_TRUE(paginas.contains("< Todas > - Período Vencimento: 01/06/2024 a 30/06/2024 - Data "
                                 "Base: 28/06/2024"));
    EXPECT_TRUE(tela.avisos.isEmpty());
}

TEST_F(Execucao, ImprimeSendsTheFullLayoutOfAnotherIndexToThePrinter) {
    titulo(1, "T-1", "10/06/2024", 1000, QStringLiteral("CODIGO_INDICE = 2"));
    tela.janela->rgQuebra->setItemIndex(2);
    clica(tela.janela->B_Imprime);
    EXPECT_EQ(saidas(), QStringList{"impressora:ppRelatorioAgente"}) << tela.falhas.join("; ");
}

TEST_F(Execucao, AnEmptyResultWarnsAndOutputsNothing) {
    clica(tela.janela->B_Visualiza);
    EXPECT_EQ(tela.avisos, QStringList{"ATENÇÃO: Não há dados a serem impressos."});
    EXPECT_TRUE(saidas().isEmpty());
    EXPECT_TRUE(tela.falhas.isEmpty());
}

TEST_F(Execucao, AFailedCheckWarnsAndTheNextClickRuns) {
    titulo(1, "T-1", "10/06/2024", 1000);
    tela.janela->AdrockDateTimeEdit2->setDate(QDate());
    clica(tela.janela->B_Visualiza);
    EXPECT_EQ(tela.avisos, QStringList{"A data inicial e a final não pode estar em branco!"});
    EXPECT_TRUE(saidas().isEmpty());

    tela.janela->AdrockDateTimeEdit2->setDate(QDate(2024, 6, 30));
    clica(tela.janela->B_Visualiza);
    EXPECT_EQ(saidas().size(), 1);
}

} // namespace
