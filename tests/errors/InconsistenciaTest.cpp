#include "QtPrinters.h"

#include "HostSession.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "report/DisplayList.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class InconsistencyWindow : public testing::Test {
protected:
    void SetUp() override {
        const QString longa = QString(240, u'x') + QStringLiteral("0123456789ABCDEFGHIJ");
        hostdb::exec(host.handle(),
                     QStringLiteral("INSERT INTO ZENTA_FIS__INCONSISTENCIA_CONTABILIZACAO "
                                    "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, "
                                    "DESCRICAO_ERRO) VALUES "
                                    "(2, 46002, 30, 'NF', 'D3', 'terceira'),"
                                    "(1, 46001, 20, 'RECEBIMENTO', 'D2', '%1'),"
                                    "(1, 46001, 10, 'DM', 'D1', 'primeira')")
                         .arg(longa));
        hostdb::setServerClockFixed(host.handle(), QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    }

    QStringList column(const QStandardItemModel& model, int c) {
        QStringList values;
        for (int r = 0; r < model.rowCount(); ++r) {
            values << model.item(r, c)->text();
        }
        return values;
    }

    HostSession host;
};

TEST_F(InconsistencyWindow, ListsTheRowsByDateAndKindWithTheirCount) {
    TF_ProcessarContabilizacaoInconsistencia window;
    EXPECT_EQ(window.windowTitle(), "Inconsistências Contábeis");
    const auto& model = window.DS_Inconsistencia;
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(column(model, 0), (QStringList{"1", "1", "2"}));
    EXPECT_EQ(column(model, 1), (QStringList{"10/12/2025", "10/12/2025", "11/12/2025"}));
    EXPECT_EQ(column(model, 3), (QStringList{"DM", "RECEBIMENTO", "NF"}));
    EXPECT_EQ(model.horizontalHeaderItem(5)->text(), "Descrição");
    EXPECT_EQ(model.item(1, 5)->text().size(), 250); // the grid shows the first 250 characters
    EXPECT_EQ(window.rodapeTotal->text(), "Total:3");
    EXPECT_EQ(window.cxGrid1->columnWidth(0), 76);
    EXPECT_FALSE(window.semInconsistencias());
}

// Imprime has its picture, at the platform's tool bar size like the other tool buttons.
TEST_F(InconsistencyWindow, ImprimeShowsItsPicture) {
    TF_ProcessarContabilizacaoInconsistencia window;
    const int platform = QApplication::style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    EXPECT_FALSE(window.B_Imprime->icon().isNull());
    EXPECT_EQ(window.B_Imprime->iconSize(), QSize(platform, platform));
    EXPECT_EQ(window.B_Imprime->icon().actualSize(window.B_Imprime->iconSize()),
              QSize(platform, platform));
    EXPECT_EQ(window.B_Imprime->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

TEST_F(InconsistencyWindow, PrintsTheFullDescriptionWithCompanyAndPeriod) {
    TF_ProcessarContabilizacaoInconsistencia window;
    EXPECT_EQ(window.sEmpresaContabil, "COMéRCIO TRêS LTDA");
    EXPECT_EQ(window.sPeriodoContabil, "15/12/2026 a 15/12/2026");
    QStringList texts;
    window.setImpressao([&](const report::Document& document, QWidget*) {
        for (int p = 0; p < document.pageCount(); ++p) {
            for (const report::Primitive& primitive : document.page(p).primitives()) {
                if (primitive.kind == report::PrimitiveKind::Text) {
                    texts << document.page(p).text(primitive).toString();
                }
            }
        }
    });
    window.B_ImprimeClick();
    EXPECT_TRUE(texts.contains("Relação Inconsistências Contabilização"));
    EXPECT_TRUE(texts.contains("COMéRCIO TRêS LTDA"));
    EXPECT_TRUE(texts.contains("15/12/2026 a 15/12/2026"));
    // The long description wraps over several lines, to its last characters.
    EXPECT_TRUE(texts.join(QString()).contains("0123456789ABCDEFGHIJ"));
    EXPECT_TRUE(texts.contains("Zenta - Sistemas Corporativos - RB"));
}

TEST_F(InconsistencyWindow, WithoutACurrentCompanyTheHeaderReadsTodas) {
    hostdb::exec(host.handle(), "SELECT ZENTA__PKG_ZENTA__SET_EMPRESA(0)");
    TF_ProcessarContabilizacaoInconsistencia window;
    EXPECT_EQ(window.sEmpresaContabil, "<Todas>");
}

TEST_F(InconsistencyWindow, AnEmptyListIsEmpty) {
    hostdb::exec(host.handle(), "DELETE FROM ZENTA_FIS__INCONSISTENCIA_CONTABILIZACAO");
    TF_ProcessarContabilizacaoInconsistencia window;
    EXPECT_TRUE(window.semInconsistencias());
    EXPECT_EQ(window.rodapeTotal->text(), "Total:0");
}

} // namespace
