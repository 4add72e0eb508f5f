/*
 * Exercises the on-screen viewer and the print path on one small document. The fixture generates
 * three pages and loads them into a viewer of fixed size; the tests then move between pages,
 * change the zoom, sample painted pixels and print a page range to PDF. The block in the page
 * header gives the pixel test a known place to look, and the row text tells the printed pages
 * apart.
 */
#include "ReportTestSupport.h"

#include "report/MemoryDataSource.h"
#include "report/PrinterOutput.h"
#include "report/ReportViewer.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using namespace report::test;

namespace {

// Three pages, each with a black 20 x 10 mm block at (50, 50) mm of the paper.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 3; ++i)
            source.addRow({QStringLiteral("Page %1").arg(i)});
        report.setDataSource(&source);
        report.pageSetup().marginsMm = QMarginsF(10, 10, 10, 10);
        report.pageHeader().setHeight(60);
        // Positions in a band start at the margins, so 40 mm here plus the 10 mm margin gives 50
        // mm on the paper.
        report.pageHeader().add<FilledRect>(QRectF(40, 40, 20, 10), Qt::black);
        // At 250 mm, two rows can never share a page, which gives one page per row.
        report.detail().setHeight(250);
        report.detail().add<DataText>(QRectF(0, 0, 50, 5), QStringLiteral("NAME"));
        document = generated(report);
        viewer.resize(600, 500);
        viewer.setDocument(document);
    }

    MemoryDataSource source{{QStringLiteral("NAME")}};
    Report report;
    std::shared_ptr<const Document> document;
    ReportViewer viewer;
};

TEST_F(ViewerTest, NavigatesWithinThePagesAndReportsTheChange) {
    ASSERT_EQ(viewer.pageCount(), 3);
    EXPECT_EQ(viewer.page(), 1);
    EXPECT_EQ(viewer.statusText(), QStringLiteral("Página 1 de 3"));
    QList<int> pages;
    QStringList status;
    // Connected after the document was loaded, so only the moves made below are recorded.
    QObject::connect(&viewer, &ReportViewer::pageChanged, [&](int page) { pages << page; });
    QObject::connect(&viewer, &ReportViewer::statusChanged,
                     [&](const QString& text) { status << text; });
    viewer.nextPage();
    viewer.lastPage();
    viewer.nextPage(); // already last: nothing
    viewer.setPage(0); // clamped to the first
    viewer.setPage(99);
    // Five calls give four changes: 2, 3, nothing for the step past the end, then 1 and 3 from the
    // clamped values.
    EXPECT_EQ(pages, QList<int>({2, 3, 1, 3}));
    EXPECT_EQ(status.last(), QStringLiteral("Página 3 de 3"));
}

TEST_F(ViewerTest, ZoomModesScaleThePage) {
    const int width = viewer.viewport()->width();
    const int height = viewer.viewport()->height();
    viewer.setZoomMode(ReportViewer::ZoomMode::FitWidth);
    // The viewer keeps 30 pixels free on each side of the page, 60 in total; 210 and 297 are the
    // A4 sides in millimetres.
    EXPECT_NEAR(viewer.pixelsPerMm(), (width - 60) / 210.0, 1e-9);
    EXPECT_GT(viewer.verticalScrollBar()->maximum(), 0);
    viewer.setZoomMode(ReportViewer::ZoomMode::WholePage);
    // The smaller ratio wins so that both sides fit. In a 600 x 500 viewport that is the height:
    // 440 / 297 is about 1.48, against 540 / 210, about 2.57.
    EXPECT_NEAR(viewer.pixelsPerMm(), std::min((width - 60) / 210.0, (height - 60) / 297.0), 1e-9);
    viewer.setZoomPercent(150);
    // At 100 percent a millimetre has its nominal screen size. At 96 dots per inch, 150 percent
    // gives about 5.67 pixels per mm and a page some 1190 pixels wide, hence the horizontal
    // scrolling.
    EXPECT_NEAR(viewer.pixelsPerMm(), viewer.logicalDpiX() / 25.4 * 1.5, 1e-9);
    EXPECT_GT(viewer.horizontalScrollBar()->maximum(), 0);
}

TEST_F(ViewerTest, PaintsTheDisplayListWhereItsMillimetresSay) {
    viewer.setZoomMode(ReportViewer::ZoomMode::WholePage);
    viewer.show();
    const QImage image = viewer.viewport()->grab().toImage();
    const qreal scale = viewer.pixelsPerMm();
    // The page is centred across the viewport and starts below the 30 pixel gap, so a point on the
    // paper maps to the image by scale and offset.
    const qreal left = (viewer.viewport()->width() - 210 * scale) / 2;
    const qreal top = 30;
    auto at = [&](qreal xMm, qreal yMm) {
        return image.pixelColor(QPoint(int(left + xMm * scale), int(top + yMm * scale)));
    };
    // The block spans 50 to 70 mm across and 50 to 60 mm down. The samples lie several millimetres
    // from its edges, so rounding to whole pixels cannot change the result, and the last one is
    // still above the row text, which starts at 70 mm.
    EXPECT_EQ(at(60, 55), QColor(Qt::black)); // inside the block
    EXPECT_EQ(at(45, 55), QColor(Qt::white)); // left of it, on the paper
    EXPECT_EQ(at(60, 66), QColor(Qt::white)); // below it
}

TEST_F(ViewerTest, PrintingToAFileGivesThePages) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    // The range counts from 1 and includes both ends, so only the first page is left out.
    printTo(*document, printer, 2, 3);
    QProcess process;
    // The printer is still in scope here, so printTo must have completed the file by the time it
    // returns.
    process.start(QStringLiteral("pdftotext"), {printer.outputFileName(), QStringLiteral("-")});
    process.waitForFinished(30000);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_FALSE(text.contains(QStringLiteral("Page 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 3")));
}

} // namespace
