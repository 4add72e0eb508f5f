// The report's own PDF writer against what it replaced: the text reads back exactly, the fonts
// are embedded subsets, and the page looks as Qt's writer drew it.

#include "ReportTestSupport.h"

#include "report/MemoryDataSource.h"
#include "report/PdfOutput.h"
#include "report/PdfWriter.h"
#include "report/QtPdfOutput.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using namespace report::test;

namespace {

// Returns standard output only, after waiting at most 30 seconds. Error messages and exit codes
// are not passed on, so a failed tool is seen as missing text.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Holds a report with a heading and one text column but no rows: each test adds its own rows and
// bands, then generates. The two writing helpers turn the same document into files of different
// names, so both can be compared side by side.
class PdfWriterOutput : public ::testing::Test {
protected:
    void SetUp() override {
        // All the tools are required at once, so a single missing one skips every test of the
        // fixture, whichever tool that test uses.
        for (const char* tool : {"pdftotext", "pdffonts", "pdftoppm", "pdfinfo"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
        ASSERT_TRUE(dir.isValid());
        report.setName(QStringLiteral("Relação"));
        report.setDataSource(&source);
        report.pageHeader().setHeight(12);
        report.pageHeader()
            .add<Label>(QRectF(0, 0, 150, 8), QStringLiteral("Relação de Títulos — Março"))
            ->setFont(FontSpec{QStringLiteral("Arial"), 16, true, false, false, Qt::black});
        report.detail().setHeight(5);
        report.detail().add<DataText>(QRectF(0, 0, 120, 5), QStringLiteral("NAME"));
    }

    QString written(const std::shared_ptr<const Document>& document, const QString& name) {
        const QString path = dir.filePath(name);
        writePdf(*document, path);
        return path;
    }

    // The counterpart of written for Qt's writer, which takes an open device instead of a path.
    // The file closes when the function returns, so its content is complete before a tool reads
    // it. EXPECT is used because ASSERT cannot return from a function that has a result.
    QString writtenByQt(const std::shared_ptr<const Document>& document, const QString& name) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        writePdfThroughQt(*document, file);
        return path;
    }

    QTemporaryDir dir;
    // The report is given this object's address, so it is declared first and destroyed last.
    MemoryDataSource source{{QStringLiteral("NAME")}};
    Report report;
};

// One text a line: pdftotext gives the lines, in order, character for character.
TEST_F(PdfWriterOutput, TextReadsBackExactly) {
    const QStringList names = {
        QStringLiteral("Ação de cobrança nº 1"),
        QStringLiteral("CORAÇÃO À VISTA: ÁÉÍÓÚ ÂÊÔ ÃÕ Ç Ü"),
        QStringLiteral("pão, maçã, avó, você, pôr, güelo, ª"),
        QStringLiteral("Juros € 1.234,56 – 12% (a.m.)"),
        QStringLiteral("Símbolos: \"aspas\" 'apóstrofo' <> & \\ / [ ] { } # @ ~ ^"),
    };
    for (const QString& name : names)
        source.addRow({name});
    const QString path = written(generated(report), QStringLiteral("text.pdf"));
    // The heading and five rows of 5 mm fit on one page, hence a single form feed at the end. The
    // comparison covers the whole output, so an extra space or a split line fails it as well.
    EXPECT_EQ(run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).toStdString(),
              (QStringLiteral("Relação de Títulos — Março\n") + names.join(QLatin1Char('\n')) +
               QStringLiteral("\n\n\f"))
                  .toStdString());
}

// Texts the writer shapes (decomposed accents, a character from a fallback font) and texts it
// maps straight read back as from Qt's writer, at the same places (-layout).
TEST_F(PdfWriterOutput, ReadsBackAsQtsWriterDid) {
    // Seventy rows of 5 mm take 350 mm, more than the height of an A4 page, so the comparison also
    // crosses a page break. Row 70 ends in 490. The escapes are combining marks: each follows its
    // base letter as a separate character.
    for (int i = 1; i <= 70; ++i)
        source.addRow(
            {QStringLiteral("Título %1 ação — a\u0303o e\u0301 → ★ %2").arg(i).arg(i * 7)});
    const auto document = generated(report);
    ASSERT_GE(document->pageCount(), 2);
    const QStringList layout = {QStringLiteral("-layout")};
    const QString ours = run(
        QStringLiteral("pdftotext"),
        layout + QStringList{written(document, QStringLiteral("ours.pdf")), QStringLiteral("-")});
    const QString qts = run(
        QStringLiteral("pdftotext"),
        layout + QStringList{writtenByQt(document, QStringLiteral("qt.pdf")), QStringLiteral("-")});
    // Two empty outputs would be equal, so first make sure that the last row was really read.
    EXPECT_TRUE(ours.contains(QStringLiteral("Título 70 ação")));
    EXPECT_EQ(ours.toStdString(), qts.toStdString());
}

TEST_F(PdfWriterOutput, FontsAreEmbeddedSubsetsWithTheirText) {
    source.addRow({QStringLiteral("Ação")});
    report.detail()
        .add<Label>(QRectF(130, 0, 40, 5), QStringLiteral("Itálico"))
        ->setFont(FontSpec{QStringLiteral("Arial"), 10, false, true, false, Qt::black});
    const QString path = written(generated(report), QStringLiteral("fonts.pdf"));
    const QStringList lines =
        run(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two heading lines, then one line per font: the bold heading, the detail's default font and
    // the italic label.
    ASSERT_EQ(lines.size(), 2 + 3) << lines.join(QLatin1Char('\n')).toStdString();
    // A subset's name carries a tag and a plus sign before the font name, which is what the start
    // of the pattern looks for.
    for (const QString& line : lines.mid(2)) {
        // name type... encoding emb sub uni object: the three flags are yes.
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("\\+\\S+ .* yes +yes +yes "))))
            << line.toStdString();
    }
    // A subset is a small part of the font files (some hundreds of KiB each).
    EXPECT_LT(QFileInfo(path).size(), 60 * 1024);
}

// Lines, filled boxes, check boxes, a picture and texts, rasterised from both writers: the
// pixels agree but for the edges' anti-aliasing.
TEST_F(PdfWriterOutput, ThePageLooksAsQtsWriterDrewIt) {
    source.addRow({QStringLiteral("Ação")});
    Band& band = report.detail();
    band.setHeight(40);
    band.add<FilledRect>(QRectF(0, 6, 90, 10), QColor(0xE9, 0xE9, 0xE9));
    band.add<FilledRect>(QRectF(100, 6, 30, 30), QColor(0x20, 0x60, 0xC0));
    band.add<Line>(QRectF(0, 18, 180, 0), Line::Orientation::Horizontal, 2);
    band.add<Line>(QRectF(140, 5, 0, 30), Line::Orientation::Vertical, 1)->setColor(Qt::red);
    band.add<CheckBox>(QRectF(150, 6, 8, 8), true);
    band.add<CheckBox>(QRectF(160, 6, 8, 8), false);
    // Only the left half is painted and the right half stays transparent, so the comparison also
    // covers how each writer treats an image's alpha.
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            picture.setPixelColor(x, y, QColor(200, 30, 30));
    }
    band.add<Image>(QRectF(0, 22, 40, 14))->setImage(picture);
    const auto document = generated(report);
    // Renders the first page at 60 dots per inch, about 496 x 702 pixels for A4. With -singlefile
    // the tool adds no page number, so the name is just the prefix and .png. A failed run gives a
    // null image.
    const auto raster = [&](const QString& pdf) {
        const QString prefix = pdf + QStringLiteral(".page");
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), pdf, prefix});
        return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    };
    const QImage ours = raster(written(document, QStringLiteral("ours.pdf")));
    const QImage qts = raster(writtenByQt(document, QStringLiteral("qt.pdf")));
    ASSERT_FALSE(ours.isNull());
    // Equal sizes keep the pixel loop within both images, and also catch a null image from Qt's
    // side, since ours is known not to be null.
    ASSERT_EQ(ours.size(), qts.size());
    int inked = 0;
    int different = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y);
            const QRgb b = qts.pixel(x, y);
            // Counts what Qt's page has on it, as the measure against which the differences are
            // judged.
            inked += b != qRgb(255, 255, 255);
            // The sum of the three channel differences is compared with 96, and the result adds 0
            // or 1. A pixel 32 levels off in each channel gives 96 and still passes; at 33 it
            // gives 99 and counts.
            different += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                             std::abs(qBlue(a) - qBlue(b)) >
                         96;
        }
    }
    // Guards against comparing two nearly blank pages. The blue 30 x 30 mm box alone covers about
    // 5000 pixels at this resolution.
    EXPECT_GT(inked, 3000);
    // At most about one pixel in fifty of the inked count may differ: with 5000 inked, the limit
    // is 100.
    EXPECT_LT(different, inked / 50) << different << " of " << inked;
}

// Readers refuse a PDF without pages: a writer given none writes one blank page, as Qt's did.
TEST_F(PdfWriterOutput, NoPagesGiveOneBlankPage) {
    const QString path = dir.filePath(QStringLiteral("empty.pdf"));
    {
        // The block ends before pdfinfo runs, so the writer is destroyed first and the file is
        // then flushed and closed.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Drives the writer directly, without a document, going straight to finish with no page
        // started.
        PdfWriter writer(file, report.pageSetup(), QStringLiteral("Vazio"));
        writer.finish();
    }
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\n"))))
        << info.toStdString();
}

} // namespace
