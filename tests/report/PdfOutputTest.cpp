/*
 * Writes a generated two-page landscape list to PDF and checks the file from outside, through the
 * text and word positions that pdftotext reads back. The fixture builds the same report afresh for
 * each test, which then generates the document and passes it to writePdf. The remaining tests
 * cover failure: a path that cannot be created, and a write cut short, which must leave the
 * earlier file as it was.
 */
#include "ReportTestSupport.h"

#include "report/MemoryDataSource.h"
#include "report/PdfOutput.h"
#include "report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

using namespace report;
using namespace report::test;

namespace {

// Blocks for up to 30 seconds. A tool that fails to start yields an empty string, so the failure
// shows up in the caller's expectations.
QString runPdfToText(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class PdfOutput : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so without the tool the write
        // failure tests are skipped too.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        ASSERT_TRUE(dir.isValid());
        // Eighty rows of 4 mm need 320 mm, more than one landscape page can hold, so the list
        // breaks onto a second page.
        for (int i = 1; i <= 80; ++i)
            source.addRow({QStringLiteral("Título %1 ação").arg(i), i * 1111.5});
        report.setName(QStringLiteral("Pdf"));
        report.pageSetup().orientation = QPageLayout::Landscape;
        report.setDataSource(&source);
        report.pageHeader().setHeight(10);
        report.pageHeader()
            .add<Label>(QRectF(0, 0, 100, 6), QStringLiteral("Relação de Títulos"))
            ->setFont(FontSpec{QStringLiteral("Arial"), 14, true, false, false, Qt::black});
        report.pageFooter().setHeight(5);
        report.pageFooter()
            .add<SystemValue>(QRectF(200, 0, 80, 5), SystemValue::Value::PageNOfM)
            ->setAlignment(Qt::AlignRight);
        report.detail().setHeight(4);
        FontSpec small{QStringLiteral("Arial"), 6, false, false, false, Qt::black};
        report.detail().add<DataText>(QRectF(0, 0, 60, 4), QStringLiteral("NAME"))->setFont(small);
        auto* amount = report.detail().add<DataText>(
            QRectF(100, 0, 30, 4), QStringLiteral("AMOUNT"), QStringLiteral("#,0.00;-#,0.00"));
        amount->setFont(small);
        amount->setAlignment(Qt::AlignRight);
    }

    QTemporaryDir dir;
    // Declared before the report, which is given its address, so that it is destroyed after it.
    MemoryDataSource source{{QStringLiteral("NAME"), QStringLiteral("AMOUNT")}};
    Report report;
};

TEST_F(PdfOutput, TextReadsBackPageByPage) {
    const auto document = generated(report);
    ASSERT_EQ(document->pageCount(), 2);
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    writePdf(*document, path);

    // pdftotext ends each page with a form feed, so splitting there gives one string per page.
    // With -layout a row's name and amount stay on one line, which the pattern for row 1 relies
    // on.
    const QStringList pages = runPdfToText({QStringLiteral("-layout"), path, QStringLiteral("-")})
                                  .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Relação de Títulos")));
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Título 1 ação\\s+1.111,50"))));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Página 1 de 2")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("88.920,00"))); // 80 x 1111.5
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Página 2 de 2")));
}

TEST_F(PdfOutput, WordsLandWhereTheDisplayListPutThem) {
    const auto document = generated(report);
    const QString path = dir.filePath(QStringLiteral("bbox.pdf"));
    writePdf(*document, path);
    const QString html =
        runPdfToText({QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                      QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    // The groups are 1 for the left edge, 3 for the right edge and 4 for the word; positions are
    // in points from the page's top left corner.
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"[0-9.]+\">([^<]+)</word>"));
    const auto texts = allTexts(*document);
    int compared = 0;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const PlacedText* placed = findText(texts, m.captured(4));
        // A word matches only a text that has no spaces, and the comma narrows these to the
        // amounts. Each amount occurs once in the list, so the first match is the right one.
        if (!placed || !m.captured(4).contains(QLatin1Char(',')))
            continue;
        const double ptToMm = 25.4 / 72.0;
        // Right-aligned amounts: the right edge is where alignment differences would show.
        EXPECT_NEAR(m.captured(3).toDouble() * ptToMm, placed->x + placed->w, 0.15)
            << placed->text.toStdString();
        EXPECT_NEAR(m.captured(1).toDouble() * ptToMm, placed->x, 0.15)
            << placed->text.toStdString();
        ++compared;
    }
    // Without this the test would pass even if no word had matched.
    EXPECT_GT(compared, 30);
}

TEST_F(PdfOutput, AnUnwritablePathFails) {
    const auto document = generated(report);
    EXPECT_THROW(writePdf(*document, dir.filePath(QStringLiteral("missing/dir/x.pdf"))),
                 ReportError);
}

TEST_F(PdfOutput, AWriteThatFailsHalfWayKeepsTheOldFileAndLeavesNoOther) {
    const auto document = generated(report);
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("anterior");
    }
    // A file size limit fails the write after the first bytes, even for root (a disk running full
    // does the same); the limit and the signal it raises are restored at once.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // Only the soft limit is lowered; the hard one stays, so the process may raise it again
    // afterwards.
    small.rlim_cur = 4096;
    // By default this signal ends the process. Ignored, it lets the write return an error that
    // writePdf can report.
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept in a flag and checked once the limit is lifted, because the limit applies
    // to whatever file the process writes, a test log included.
    bool failed = false;
    try {
        writePdf(*document, path);
    } catch (const ReportError&) {
        failed = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signalBefore);

    EXPECT_TRUE(failed);
    // Hidden files are listed as well, so a temporary file left behind under a dotted name would
    // be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.pdf")});
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("anterior"));
}

} // namespace
