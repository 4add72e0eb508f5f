#include "ReportTestSupport.h"

#include "report/MemoryDataSource.h"
#include "report/PageDump.h"
#include "report/PagePainter.h"
#include "report/PdfOutput.h"
#include "report/TextMeasurer.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using namespace report::test;

namespace {

const FontSpec kFont{QStringLiteral("Arial"), 10, false, false, false, Qt::black};
const QString kLong = QStringLiteral("PV - PREVISÃO DE RECEBIMENTO 0123456789");
constexpr float kTolerance = 1e-3f;

// The width of text in the test font, measured as the engine measures it.
qreal widthOf(const QString& text) {
    Document scratch;
    TextMeasurer measurer(scratch);
    return measurer.widthMm(measurer.fontIndex(kFont), text);
}

// One page whose header holds the given texts, each in a 30 x 5 mm box on its own line.
struct OneLine {
    QString text;
    Qt::Alignment alignment;
    bool autoSize;
};

std::shared_ptr<const Document> pageWith(const std::vector<OneLine>& lines) {
    Report report;
    smallMargins(report);
    report.pageHeader().setHeight(100);
    qreal y = 0;
    for (const OneLine& line : lines) {
        auto* label = report.pageHeader().add<Label>(QRectF(20, y, 30, 5), line.text);
        label->setFont(kFont);
        label->setAlignment(line.alignment);
        label->setAutoSize(line.autoSize);
        y += 6;
    }
    return generated(report);
}

struct ClipCase {
    const char* name;
    Qt::Alignment alignment;
};

void PrintTo(const ClipCase& clipCase, std::ostream* os) {
    *os << clipCase.name;
}

class TextClip : public ::testing::TestWithParam<ClipCase> {};

// A one-line text wider than its box keeps only the whole characters that lie inside the box, at
// the places alignment gave them, and the page dump marks it as cut.
TEST_P(TextClip, AWideTextKeepsTheCharactersInsideItsBox) {
    const Qt::Alignment alignment = GetParam().alignment;
    const auto document = pageWith({{kLong, alignment, false}});
    const auto texts = allTexts(*document);
    ASSERT_EQ(texts.size(), 1u);
    const PlacedText& kept = texts.front();
    const float left = 10 + 20;
    const float right = left + 30;

    EXPECT_GE(kept.x, left - kTolerance);
    EXPECT_LE(kept.x + kept.w, right + kTolerance);
    EXPECT_FALSE(kept.text.isEmpty());
    EXPECT_NEAR(kept.w, widthOf(kept.text), kTolerance);
    const qsizetype start = kLong.indexOf(kept.text);
    ASSERT_GE(start, 0) << kept.text.toStdString();
    const qsizetype end = start + kept.text.size();
    // Where the whole line would have started: the kept part has not moved.
    const qreal full = widthOf(kLong);
    const qreal lineStart = alignment == Qt::AlignLeft    ? left
                            : alignment == Qt::AlignRight ? right - full
                                                          : left + (30 - full) / 2;
    EXPECT_NEAR(kept.x, lineStart + widthOf(kLong.left(start)), kTolerance);
    // Nothing more would fit: the characters beside the kept ones cross an edge of the box.
    if (start > 0) {
        EXPECT_LT(kept.x - widthOf(kLong.mid(start - 1, 1)), left - kTolerance);
    }
    if (end < kLong.size()) {
        EXPECT_GT(kept.x + kept.w + widthOf(kLong.mid(end, 1)), right + kTolerance);
    }
    switch (alignment) {
    case Qt::AlignLeft:
        EXPECT_EQ(start, 0);
        break;
    case Qt::AlignRight:
        EXPECT_EQ(end, kLong.size());
        break;
    default:
        EXPECT_TRUE(start > 0 && end < kLong.size());
        break;
    }

    EXPECT_TRUE(dumpPage(*document, 0).trimmed().endsWith(QLatin1String(" cut")))
        << dumpPage(*document, 0).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextClip,
                         ::testing::Values(ClipCase{"Left", Qt::AlignLeft},
                                           ClipCase{"Right", Qt::AlignRight},
                                           ClipCase{"Centre", Qt::AlignHCenter}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextClipping, ATextThatFitsOrMayGrowIsPrintedWhole) {
    const QString fits = QStringLiteral("AB 12");
    const auto document = pageWith({{fits, Qt::AlignRight, false}, {kLong, Qt::AlignLeft, true}});
    const auto texts = allTexts(*document);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, fits);
    EXPECT_NEAR(texts[0].x + texts[0].w, 60, kTolerance);
    EXPECT_EQ(texts[1].text, kLong);
    EXPECT_GT(texts[1].x + texts[1].w, 60); // runs past its box
    EXPECT_FALSE(dumpPage(*document, 0).contains(QLatin1String(" cut")));
}

// Page numbers are filled in after layout; they are cut to their box the same way.
TEST(TextClipping, PageNumbersAreCutToTheirBoxWhenFilledIn) {
    Report report;
    smallMargins(report);
    report.pageFooter().setHeight(10);
    auto* narrow =
        report.pageFooter().add<SystemValue>(QRectF(100, 0, 12, 5), SystemValue::Value::PageNOfM);
    narrow->setFont(kFont);
    narrow->setAlignment(Qt::AlignRight);
    auto* grows =
        report.pageFooter().add<SystemValue>(QRectF(20, 0, 12, 5), SystemValue::Value::PageNOfM);
    grows->setFont(kFont);
    grows->setAutoSize(true);
    const auto document = generated(report);
    const auto texts = allTexts(*document);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(QStringLiteral("Página 1 de 1").endsWith(texts[0].text))
        << texts[0].text.toStdString();
    EXPECT_LT(texts[0].text.size(), QStringLiteral("Página 1 de 1").size());
    EXPECT_NEAR(texts[0].x + texts[0].w, 10 + 112, kTolerance);
    EXPECT_GE(texts[0].x, 110 - kTolerance);
    EXPECT_EQ(texts[1].text, QStringLiteral("Página 1 de 1"));
}

// The painters draw only what the display list kept: no ink right of a cut text's box, on the
// path the screen and the printer share, nor in the PDF.
TEST(TextClipping, NoInkPastTheBoxOnPaperOrInThePdf) {
    const auto document = pageWith({{QString(60, QLatin1Char('M')), Qt::AlignLeft, false}});
    constexpr qreal PxPerMm = 20;
    QImage image(int(100 * PxPerMm), int(40 * PxPerMm), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintPage(painter, *document, 0, QTransform::fromScale(PxPerMm, PxPerMm));
    }
    auto inkBetween = [&](qreal fromMm, qreal toMm) {
        int dark = 0;
        for (int x = int(fromMm * PxPerMm); x < int(toMm * PxPerMm); ++x) {
            for (int y = int(10 * PxPerMm); y < int(15 * PxPerMm); ++y)
                dark += qGray(image.pixel(x, y)) < 128;
        }
        return dark;
    };
    EXPECT_GT(inkBetween(30, 60), 0);
    EXPECT_EQ(inkBetween(60.2, 100), 0);

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.pdf"));
    writePdf(*document, path);
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpression word(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>(M+)</word>"));
    const QRegularExpressionMatch m = word.match(html);
    ASSERT_TRUE(m.hasMatch()) << html.toStdString();
    EXPECT_EQ(m.captured(2), allTexts(*document).front().text);
    EXPECT_LE(m.captured(1).toDouble() * 25.4 / 72.0, 60.05);
}

} // namespace

// A text that may shrink is set smaller to fit its box whole, standing on the line's foot; below
// its smallest size it is cut like any other.
TEST(TextClipping, AShrinkingTextFitsWholeDownToItsSmallestSize) {
    const QString texto = QStringLiteral("PV - PREVISÃO DE RECEBIMENTO");
    const qreal necessario = kFont.pointSize * 30 / widthOf(texto);
    ASSERT_LT(necessario, kFont.pointSize);
    const struct {
        const char* caso;
        qreal minimo;
        bool inteiro;
    } casos[] = {{"fits at a smaller size", necessario - 1, true},
                 {"too wide even at its smallest size", necessario + 0.5, false}};
    for (const auto& c : casos) {
        Report report;
        smallMargins(report);
        report.pageHeader().setHeight(20);
        auto* label = report.pageHeader().add<Label>(QRectF(20, 0, 30, 5), texto);
        label->setFont(kFont);
        label->setMinimumPointSize(c.minimo);
        // Beside it, a text of the full size on the same line.
        report.pageHeader().add<Label>(QRectF(60, 0, 30, 5), QStringLiteral("AB"))->setFont(kFont);
        const auto document = generated(report);
        const auto texts = allTexts(*document);
        ASSERT_EQ(texts.size(), 2u) << c.caso;
        EXPECT_EQ(texts[0].text == texto, c.inteiro)
            << c.caso << ": " << texts[0].text.toStdString();
        EXPECT_LE(texts[0].x + texts[0].w, 60 + kTolerance) << c.caso;
        EXPECT_LT(texts[0].w, widthOf(texts[0].text)) << c.caso << ": set smaller than its font";
        EXPECT_GT(texts[0].y, texts[1].y + kTolerance) << c.caso << ": on the line's foot";
    }
}
