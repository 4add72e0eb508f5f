/*
 * Checks that a report shown in the preview comes out with the same pages when sent through the
 * printer path and when written straight to PDF. The fixture builds a grouped report with sums and
 * a sub-report over 216 rows. The test takes the document the viewer is showing, makes both PDF
 * files from it and reads their text back with an external tool. Page counts, page footers and
 * known totals are then compared.
 */
#include "QtPrinters.h"

#include "forms/U_Preview.h"

#include "controls/NumEdit.h"
#include "report/Components.h"
#include "report/DisplayList.h"
#include "report/MemoryDataSource.h"
#include "report/PdfOutput.h"
#include "report/PrinterOutput.h"
#include "report/Report.h"
#include "report/ReportViewer.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Gives the text of each page as one entry. pdftotext ends a page with a form feed, so the text is
// split there and the empty piece after the last one is dropped. If the tool fails, the list is
// empty and the caller's page count check reports it.
QStringList pdfPages(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput())
        .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}

// A report with two group levels, a sub-report in the inner footer and sums, as the receivables
// layouts are built: it must preview and print the same pages.
class SampleReport : public testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            // Skipping in SetUp also keeps the test body from running, so the half-built fixture
            // is never used.
            GTEST_SKIP() << "pdftotext is not installed";
        }
        // Rows come sorted by region and then customer, so the rows of each group are adjacent.
        // Each customer has 12 titles from 100 to 1200, which makes 7800 per customer and 46800
        // per region.
        for (int region = 1; region <= 3; ++region) {
            for (int customer = 1; customer <= 6; ++customer) {
                for (int title = 1; title <= 12; ++title) {
                    rows.addRow({QStringLiteral("Região %1").arg(region),
                                 QStringLiteral("Cliente %1.%2").arg(region).arg(customer),
                                 QStringLiteral("T%1").arg(title), 100.0 * title});
                }
            }
        }
        const FontSpec small{QStringLiteral("Arial"), 7, false, false, false, Qt::black};
        report.setName(QStringLiteral("Amostra"));
        report.pageSetup().orientation = QPageLayout::Landscape;
        report.setDataSource(&rows);
        report.pageHeader().setHeight(8);
        report.pageHeader().add<Label>(QRectF(0, 0, 120, 7), QStringLiteral("Títulos Receber"));
        report.pageFooter().setHeight(5);
        report.pageFooter()
            .add<SystemValue>(QRectF(180, 0, 100, 5), SystemValue::Value::PageNOfM)
            ->setAlignment(Qt::AlignRight);

        Group& region = report.addGroup(QStringLiteral("REGIAO"));
        // Six customers of about 66 each need some 396, more than the 210 mm height of A4
        // landscape, so a region has to run over several pages and its header is printed again
        // there.
        region.setKeepTogether(true);
        region.setReprintHeader(true);
        region.header().setHeight(6);
        region.header().add<DataText>(QRectF(0, 0, 80, 6), QStringLiteral("REGIAO"));
        region.footer().setHeight(5);
        region.footer()
            .add<SumValue>(QRectF(100, 0, 40, 5), QStringLiteral("VALOR"), &region, ",0.00")
            ->setAlignment(Qt::AlignRight);

        Group& customer = report.addGroup(QStringLiteral("CLIENTE"));
        customer.setReprintHeader(true);
        customer.header().setHeight(5);
        customer.header().add<DataText>(QRectF(5, 0, 80, 5), QStringLiteral("CLIENTE"));
        Band& footer = customer.footer();
        footer.setHeight(10);
        // The sub-report starts at 5 and its two lines of 4 need 8, so the footer has to grow from
        // 10 to about 13.
        footer.setCanGrow(true);
        footer.add<SumValue>(QRectF(100, 0, 40, 5), QStringLiteral("VALOR"), &customer, ",0.00")
            ->setAlignment(Qt::AlignRight);
        auto* lines = footer.add<SubReport>(QRectF(10, 5, 200, 5));
        Report& child = lines->report();
        child.setName(QStringLiteral("Índices"));
        child.setDataSource(&indexLines);
        child.detail().setHeight(4);
        child.detail().add<DataText>(QRectF(0, 0, 40, 4), QStringLiteral("INDICE"));
        // Refills the shared source just before each footer is laid out, so the sub-report shows
        // the lines of the customer that is ending, such as "Cliente 1.1 - Real" and "Cliente 1.1
        // - Dólar".
        footer.setBeforePrint([this](BandEvent& e) {
            indexLines.setRows({{e.value(QStringLiteral("CLIENTE")).toString() + " - Real"},
                                {e.value(QStringLiteral("CLIENTE")).toString() + " - Dólar"}});
        });

        report.detail().setHeight(4);
        report.detail()
            .add<DataText>(QRectF(10, 0, 30, 4), QStringLiteral("TITULO"))
            ->setFont(small);
        auto* value = report.detail().add<DataText>(QRectF(100, 0, 40, 4), QStringLiteral("VALOR"),
                                                    QStringLiteral("#,0.00;-#,0.00"));
        value->setFont(small);
        value->setAlignment(Qt::AlignRight);
        report.summary().setHeight(6);
        report.summary().add<Label>(QRectF(60, 0, 40, 6), QStringLiteral("Total Geral"));
        report.summary()
            .add<SumValue>(QRectF(100, 0, 40, 6), QStringLiteral("VALOR"), nullptr, ",0.00")
            ->setAlignment(Qt::AlignRight);
    }

    // The column order has to match the order of values in addRow. Both sources are declared
    // before the report that points to them, so they outlive it.
    MemoryDataSource rows{{QStringLiteral("REGIAO"), QStringLiteral("CLIENTE"),
                           QStringLiteral("TITULO"), QStringLiteral("VALOR")}};
    MemoryDataSource indexLines{{QStringLiteral("INDICE")}};
    Report report;
    QTemporaryDir dir;
};

TEST_F(SampleReport, PreviewsAndPrintsTheSamePages) {
    TF_Preview preview;
    preview.setReport(&report);
    std::shared_ptr<const Document> shown;
    // Keeps the viewer's own document, so what is printed below is what was on the screen.
    preview.setPrintAction(
        [&](const Document&, QWidget*) { shown = preview.ppViewer1->document(); });
    preview.show();
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    const int pages = preview.ppViewer1->pageCount();
    // More than two pages are wanted so that page breaks and repeated headers are part of the
    // comparison.
    ASSERT_GT(pages, 2);
    QTest::keyClick(&preview, Qt::Key_P, Qt::ControlModifier);
    // Still null if the shortcut did not reach the print action; the calls below dereference it.
    ASSERT_TRUE(shown);

    // Printed through the printer path into a PDF file, page for page.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    printTo(*shown, printer);
    const QStringList printedPages = pdfPages(printed);
    ASSERT_EQ(printedPages.size(), pages);

    // And written straight to PDF.
    const QString written = dir.filePath(QStringLiteral("written.pdf"));
    writePdf(*shown, written);
    const QStringList writtenPages = pdfPages(written);
    ASSERT_EQ(writtenPages.size(), pages);

    for (int page = 0; page < pages; ++page) {
        const QString footer = QStringLiteral("Página %1 de %2").arg(page + 1).arg(pages);
        EXPECT_TRUE(printedPages[page].contains(footer)) << page;
        EXPECT_TRUE(writtenPages[page].contains(footer)) << page;
        // Runs of blanks are reduced to one, since the tool's layout mode may pad the words of the
        // title.
        EXPECT_TRUE(printedPages[page].simplified().contains(QStringLiteral("Títulos Receber")));
    }
    // 3 regions x 6 customers x (100 + ... + 1200) = 18 x 7800.
    EXPECT_TRUE(printedPages.last().contains(
        QRegularExpression(QStringLiteral("Total Geral\\s+140.400,00"))));
    // The first customer ends on page one: page header 8, group headers 6 and 5, twelve rows of 4
    // and a footer of 13 come to 80. Its second index line therefore shows that the sub-report was
    // filled in time and the footer grew to hold it.
    EXPECT_TRUE(writtenPages.first().contains(QStringLiteral("Cliente 1.1 - Dólar")));
    EXPECT_TRUE(writtenPages.first().contains(QStringLiteral("7.800,00"))); // first customer's sum
}

} // namespace
