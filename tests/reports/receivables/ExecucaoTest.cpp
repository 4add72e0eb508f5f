#include "QtPrinters.h"

#include "RelatorioFixture.h"
#include "errors/ExceptionHandling.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "report/DisplayList.h"
#include "report/Generator.h"
#include "reports/receivables/U_RTituloReceberAberto.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

// The report run from the window's buttons to the output, on the queries' small fixture: the
// outputs are replaced by stand-ins that record the layout and the texts of its pages.
class Execucao : public RelatorioFixture {
protected:
    void SetUp() override {
        RelatorioFixture::SetUp();
        consultas("ANA");
        dialogo = std::make_unique<TF_PesquisaGlobal5>();
        janela = std::make_unique<TF_RTituloReceberAberto>(nullptr, dialogo.get());
        const auto registra = [this](const char* saida) {
            return [this, saida](report::Report& layout, QWidget*) {
                saidas << QStringLiteral("%1:%2").arg(QLatin1String(saida), layout.name());
                const auto documento = report::generate(layout).document;
                for (int p = 0; p < documento->pageCount(); ++p) {
                    for (const report::Primitive& primitiva : documento->page(p).primitives()) {
                        if (primitiva.kind == report::PrimitiveKind::Text) {
                            textos << documento->page(p).text(primitiva).toString();
                        }
                    }
                }
            };
        };
        janela->setVisualizacao(registra("tela"));
        janela->setImpressao(registra("impressora"));
        setFailureHandler([this](const QString& mensagem) { falhas << mensagem; });
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                avisos << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        timer.start();
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        janela->AdrockDateTimeEdit1->setDate(QDate(2024, 6, 1));
        janela->AdrockDateTimeEdit2->setDate(QDate(2024, 6, 30));
        janela->AdrockDateTimeEdit3->setDate(QDate(2024, 6, 28));
    }

    void TearDown() override {
        timer.stop();
        janela.reset();
        dialogo.reset();
        setFailureHandler({});
        RelatorioFixture::TearDown();
    }

    void clica(QToolButton* botao) { QTest::mouseClick(botao, Qt::LeftButton); }

    std::unique_ptr<TF_PesquisaGlobal5> dialogo;
    std::unique_ptr<TF_RTituloReceberAberto> janela;
    QTimer timer;
    QStringList saidas;
    QStringList textos;
    QStringList avisos;
    QStringList falhas;
};

TEST_F(Execucao, VisualizaPreviewsTheSimpleLayoutOfAResultInIndex1) {
    titulo(1, "T-1", "10/06/2024", 1000);
    titulo(2, "T-2", "20/06/2024", 500);
    clica(janela->B_Visualiza);
    ASSERT_EQ(saidas, QStringList{"tela:ppRelatorioClienteSimples"}) << falhas.join("; ");
    EXPECT_TRUE(textos.contains("T-1") && textos.contains("T-2"));
    EXPECT_TRUE(textos.contains("Total Geral"));
    EXPECT_TRUE(textos.contains("1.500,00")); // the grand total of VALOR
    // The header echoes the filters.
    EXPECT_TRUE(textos.contains("Considerada(s): < Todas > - Desconsiderada(s): < Nenhuma >"));
    EXPECT_TRUE(textos.contains("< Todas > - Período Vencimento: 01/06/2024 a 30/06/2024 - Data "
                                "Base: 28/06/2024"));
    EXPECT_TRUE(avisos.isEmpty());
}

TEST_F(Execucao, ImprimeSendsTheFullLayoutOfAnotherIndexToThePrinter) {
    titulo(1, "T-1", "10/06/2024", 1000, QStringLiteral("CODIGO_INDICE = 2"));
    janela->rgQuebra->setItemIndex(2);
    clica(janela->B_Imprime);
    EXPECT_EQ(saidas, QStringList{"impressora:ppRelatorioAgente"}) << falhas.join("; ");
}

TEST_F(Execucao, AnEmptyResultWarnsAndOutputsNothing) {
    clica(janela->B_Visualiza);
    EXPECT_EQ(avisos, QStringList{"ATENÇÃO: Não há dados a serem impressos."});
    EXPECT_TRUE(saidas.isEmpty());
    EXPECT_TRUE(falhas.isEmpty());
}

TEST_F(Execucao, AFailedCheckWarnsAndTheNextClickRuns) {
    titulo(1, "T-1", "10/06/2024", 1000);
    janela->AdrockDateTimeEdit2->setDate(QDate());
    clica(janela->B_Visualiza);
    EXPECT_EQ(avisos, QStringList{"A data inicial e a final não pode estar em branco!"});
    EXPECT_TRUE(saidas.isEmpty());

    janela->AdrockDateTimeEdit2->setDate(QDate(2024, 6, 30));
    clica(janela->B_Visualiza);
    EXPECT_EQ(saidas.size(), 1);
}

} // namespace
