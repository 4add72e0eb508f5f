/*
 * Checks how the bands of a report fill pages: cutting, moving, hiding and growing them, and what
 * events, progress callbacks and failures do along the way. The tests start from a ListReport,
 * adjust its bands or components, generate it and look at the texts placed, with page and
 * position, or at the dumped primitives. Positions are in millimetres from the page corner, so the
 * body runs from 30 mm (10 margin + 20 header) to 277 mm, where the footer starts. The expected
 * positions depend on the fixture's heights, so a change to those means recalculating them.
 */
#include "ReportTestSupport.h"

#include "report/MemoryDataSource.h"
#include "report/PageDump.h"
#include "report/ReportError.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;
using namespace report::test;

namespace {

// A one-level list: rows of (ID, TEXT), page header 20 mm, page footer 10 mm, 10 mm margins.
class ListReport {
public:
    // Row i holds the integer i and the text "row i", so a test can find a row by either. With 5
    // mm rows, 49 fit in the 247 mm body (245 mm). Zero rows is valid and gives an empty source.
    explicit ListReport(int rows)
        : source({QStringLiteral("ID"), QStringLiteral("TEXT")}) {
        for (int i = 1; i <= rows; ++i)
            source.addRow({i, QStringLiteral("row %1").arg(i)});
        smallMargins(report);
        report.setName(QStringLiteral("List"));
        report.setDataSource(&source, true);
        report.pageHeader().setHeight(20);
        report.pageHeader().add<Label>(QRectF(0, 0, 40, 5), QStringLiteral("HEADER"));
        report.pageFooter().setHeight(10);
        pageNumber = report.pageFooter().add<SystemValue>(QRectF(100, 0, 90, 5),
                                                          SystemValue::Value::PageNOfM);
        report.detail().setHeight(5);
        id = report.detail().add<DataText>(QRectF(0, 0, 20, 5), QStringLiteral("ID"));
        text = report.detail().add<DataText>(QRectF(30, 0, 100, 5), QStringLiteral("TEXT"));
    }

    // Declared before the report, which is given its address: members are destroyed in reverse
    // order, so the source outlives the report. A copied ListReport would still point at the first
    // one's source.
    MemoryDataSource source;
    Report report;
    // These three point at components made by add(), so that tests can alter them before or during
    // generation. They are not deleted here.
    SystemValue* pageNumber = nullptr;
    DataText* id = nullptr;
    DataText* text = nullptr;
};

TEST(BandLayout, AGrowingBandIsCutBetweenLinesAtThePageEnd) {
    ListReport r(46); // rows 1..46 fill page 1 down to 260 mm (30 + 46 x 5 = 260)
    r.source.addRow({47, QString(QStringLiteral("word ")).repeated(200)});
    r.text->setWordWrap(true);
    r.report.detail().setCanGrow(true);
    const auto document = generated(r.report);
    ASSERT_EQ(document->pageCount(), 2);

    std::vector<PlacedText> lines;
    for (const PlacedText& t : allTexts(*document)) {
        if (t.text.startsWith(QStringLiteral("word")))
            lines.push_back(t);
    }
    // Stops here if there are too few lines, because lines[1] is read next.
    ASSERT_GT(lines.size(), 6u);
    // The line height is measured from the output, so the test holds no font metrics. The 17 mm
    // left on page 1 must take at least two lines for this to be a distance within one page.
    const float lineHeight = lines[1].y - lines[0].y;
    EXPECT_EQ(lines.front().page, 1);
    EXPECT_FLOAT_EQ(lines.front().y, 260.0f);
    EXPECT_EQ(lines.back().page, 2);
    QString joined;
    for (const PlacedText& t : lines) {
        // Each line has to end within the body, whose end is 277 mm. The tolerance absorbs float
        // rounding.
        EXPECT_LE(t.y + lineHeight, 277.0f + 1e-3f) << "past the body on page " << t.page;
        joined += t.text + QLatin1Char(' ');
    }
    // Nothing may be lost or printed twice at the cut. simplified() collapses runs of spaces, so
    // it does not matter whether a wrapped line keeps its trailing space.
    EXPECT_EQ(joined.simplified(), QString(QStringLiteral("word ")).repeated(200).simplified());
    // The continuation starts right under the page header.
    const auto onPage2 =
        std::find_if(lines.begin(), lines.end(), [](const PlacedText& t) { return t.page == 2; });
    EXPECT_FLOAT_EQ(onPage2->y, 30.0f);
}

TEST(BandLayout, AFixedBandThatDoesNotFitMovesWhole) {
    ListReport r(50);
    const auto document = generated(r.report);
    const auto texts = allTexts(*document);
    EXPECT_EQ(findText(texts, "49")->page, 1); // 30 + 48 x 5 = 270 .. 275
    // Row 50 would take 275 to 280 mm, 3 mm past the body. The band has not been allowed to grow,
    // so it goes whole to the next page instead of being cut.
    EXPECT_EQ(findText(texts, "50")->page, 2);
    EXPECT_FLOAT_EQ(findText(texts, "50")->y, 30.0f);
}

TEST(BandLayout, HiddenComponentsAndBandsTakeNoSpace) {
    ListReport r(4);
    // Runs before each row and sets both visibilities every time. Setting them only for rows 2 and
    // 3 would leave the components hidden for the rows that follow.
    r.report.detail().setBeforePrint([&](BandEvent& e) {
        const int id = e.value(QStringLiteral("ID")).toInt();
        e.band().setVisible(id != 2);
        r.text->setVisible(id != 3);
    });
    QList<bool> printed;
    // The after-print event comes for a hidden band too, with printed() false, which is why four
    // rows give four entries.
    r.report.detail().setAfterPrint([&](BandEvent& e) { printed << e.printed(); });
    const auto document = generated(r.report);
    EXPECT_EQ(pageTexts(*document, 1),
              QStringList({"HEADER", "1", "row 1", "3", "4", "row 4", "Página 1 de 1"}));
    const auto texts = allTexts(*document);
    // Row 3 lies just 5 mm below row 1, so the hidden row 2 left no gap.
    EXPECT_FLOAT_EQ(findText(texts, "3")->y - findText(texts, "1")->y, 5.0f);
    EXPECT_EQ(printed, QList<bool>({true, false, true, true}));
}

TEST(BandLayout, PageNOfMIsFilledAfterLayoutAndKeepsItsAlignment) {
    // 49 + 49 + 22 rows.
    ListReport r(120); // three pages
    // The total is known only when layout ends, so the final text has to be aligned by its own
    // width. Right alignment shows this, since the left edge then depends on the text.
    r.pageNumber->setAlignment(Qt::AlignRight);
    r.report.pageFooter().add<SystemValue>(QRectF(0, 5, 20, 5), SystemValue::Value::PageNumber);
    const auto document = generated(r.report);
    ASSERT_EQ(document->pageCount(), 3);
    for (int page = 1; page <= 3; ++page) {
        const QStringList texts = pageTexts(*document, page);
        EXPECT_TRUE(texts.contains(QStringLiteral("Página %1 de 3").arg(page)));
        EXPECT_TRUE(texts.contains(QString::number(page)));
    }
    const auto texts = allTexts(*document);
    const PlacedText* last = findText(texts, "Página 3 de 3");
    EXPECT_NEAR(last->x + last->w, 10.0 + 190.0, 1e-3); // right edge of its box, from the margin
    EXPECT_FLOAT_EQ(last->y, 277.0f);                   // the footer sits on the bottom margin
}

TEST(BandLayout, AReportWithoutRowsPrintsOnePageWithHeadersAndSummary) {
    ListReport r(0);
    r.report.title().setHeight(10);
    r.report.title().add<Label>(QRectF(0, 0, 40, 5), QStringLiteral("TITLE"));
    r.report.summary().setHeight(10);
    // A null group makes the sum cover the whole report. With no rows it still prints as zero,
    // "0,00", and not as an empty text.
    r.report.summary().add<SumValue>(QRectF(0, 0, 40, 5), QStringLiteral("ID"), nullptr,
                                     QStringLiteral(",0.00"));
    const auto document = generated(r.report);
    ASSERT_EQ(document->pageCount(), 1);
    // The page header comes above the title, and the detail band adds nothing.
    EXPECT_EQ(pageTexts(*document, 1), QStringList({"HEADER", "TITLE", "0,00", "Página 1 de 1"}));
    // An empty source is still closed, and only once.
    EXPECT_EQ(r.source.closeCount(), 1);
}

TEST(BandLayout, AColumnTheSourceLacksFailsNamingItBeforeAnyPage) {
    ListReport r(3);
    r.report.detail().add<DataText>(QRectF(0, 0, 10, 5), QStringLiteral("NO_SUCH_COLUMN"));
    GenerateOptions options = fixedOptions();
    int pages = 0;
    // Counts the calls and returns true each time, so the callback itself never cancels the
    // generation.
    options.progress = [&](const GenerationProgress&) { return ++pages > 0; };
    try {
        generate(r.report, options);
        FAIL() << "generation should fail";
    } catch (const ReportError& e) {
        // The message has to carry both the column and the report name, so that the faulty report
        // can be found.
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_COLUMN")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("List")));
    }
    // No progress call means that the column was checked before the first page was reported. The
    // source must also be closed when generation ends in an exception.
    EXPECT_EQ(pages, 0);
    EXPECT_FALSE(r.source.isOpen());
}

TEST(BandLayout, ProgressReportsPagesAndCanCancel) {
    ListReport r(200);
    GenerateOptions options = fixedOptions();
    QList<int> seen;
    // Returning false cancels. 200 rows would need five pages (4 x 49 = 196), but the answer to
    // page 2 stops the run, so there is no call with 3.
    options.progress = [&](const GenerationProgress& p) {
        seen << p.pages;
        return p.pages < 2;
    };
    const GenerationResult result = generate(r.report, options);
    EXPECT_TRUE(result.cancelled);
    // A cancelled run hands back no partial document, so callers must look at cancelled before
    // using it.
    EXPECT_EQ(result.document, nullptr);
    EXPECT_EQ(seen, QList<int>({1, 2}));
    EXPECT_FALSE(r.source.isOpen()); // closed though cancelled
}

TEST(BandLayout, EventsChangeLabelsChecksAndImagesForThePrint) {
    ListReport r(2);
    Band& header = r.report.pageHeader();
    Label* caption = header.add<Label>(QRectF(50, 0, 40, 5), QStringLiteral("before"));
    CheckBox* box = header.add<CheckBox>(QRectF(100, 0, 3.2, 4.2));
    Image* logo = header.add<Image>(QRectF(120, 0, 42.9, 14.8));
    Image* broken = header.add<Image>(QRectF(170, 0, 10, 10));
    int starts = 0;
    // The report's own event runs once per generation, before the page header prints, so an image
    // set here appears on the page.
    r.report.setBeforePrint([&] {
        ++starts;
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        logo->setImage(picture);
        // Data that cannot be decoded makes setImageData return false. The component then prints
        // nothing, which is why the dump below has one "I" line and not two.
        EXPECT_FALSE(broken->setImageData(QByteArray("not a picture")));
    });
    header.setBeforePrint([&](BandEvent&) {
        caption->setText(QStringLiteral("after"));
        box->setChecked(true);
    });
    r.report.pageFooter().add<SystemValue>(QRectF(0, 5, 40, 5),
                                           SystemValue::Value::GenerationDateTime);
    const auto document = generated(r.report);
    EXPECT_EQ(starts, 1);
    // The box is 3.2 mm wide and 4.2 mm high, and the mark is a 3.2 mm square centred in it: y =
    // 10 + (4.2 - 3.2) / 2 = 10.5. Its x is 100 plus the 10 mm margin.
    EXPECT_EQ(dumpPage(*document, 0).split(QLatin1Char('\n')).filter(QRegularExpression("^(C|I) ")),
              QStringList({"C 110.00 10.50 3.20 checked", "I 130.00 10.00 42.90 14.80"}));
    EXPECT_TRUE(pageTexts(*document, 1).contains(QStringLiteral("after")));
    EXPECT_TRUE(pageTexts(*document, 1).contains(QStringLiteral("15/03/2024 14:30")));
}

// A trailing section (here a sub-report at the end with many lines of its own) tells the page
// header of each page that it begins or continues on, and of no other: it starts under the last
// rows, at the top of a page (moved whole), or after the rows that went on to a new page.
TEST(BandLayout, ThePagesOfTheTrailingSectionTellThePageHeader) {
    struct Caso {
        int rows;
        qreal sectionTop; // in the summary band, under a "TOTALS" line when 5
        // One entry per page: the value its page header must see.
        QList<bool> pages;
    };
    // The body is 247 mm: 49 rows of 5 mm; the section has 60 lines of 5 mm.
    const Caso casos[] = {
        {10, 5, {false, true}},
        {49, 0, {false, true, true}},
        {52, 5, {false, false, true}},
    };
    // With 10 rows the section starts at 85 mm and 38 lines fit before page 2. With 49 rows only 2
    // mm are left, so it moves whole and fills pages 2 and 3. With 52, three rows go on to page 2,
    // the section starts there at 50 mm and 45 lines fit. A page on which it starts under other
    // content counts as false, because that page's header was printed before it.
    for (const Caso& caso : casos) {
        ListReport r(caso.rows);
        MemoryDataSource lines({QStringLiteral("LINE")});
        for (int i = 1; i <= 60; ++i)
            lines.addRow({QStringLiteral("line %1").arg(i)});
        Band& summary = r.report.summary();
        // The 60 lines take 300 mm, more than a whole body, so the summary must be able to grow
        // and continue on further pages.
        summary.setCanGrow(true);
        summary.setHeight(caso.sectionTop + 5);
        if (caso.sectionTop > 0)
            summary.add<Label>(QRectF(0, 0, 40, 5), QStringLiteral("TOTALS"));
        auto* section = summary.add<SubReport>(QRectF(0, caso.sectionTop, 190, 5));
        section->setOpensTrailingSection(true);
        section->report().setDataSource(&lines, true);
        section->report().detail().setHeight(5);
        section->report().detail().add<DataText>(QRectF(0, 0, 40, 5), QStringLiteral("LINE"));
        QList<bool> pages;
        // The page header prints once per page, so this list also gives the number of pages.
        r.report.pageHeader().setBeforePrint(
            [&](BandEvent& e) { pages << e.pageInTrailingSection(); });
        const auto document = generated(r.report);
        EXPECT_EQ(pages, caso.pages) << caso.rows << " rows";
        EXPECT_EQ(document->pageCount(), caso.pages.size()) << caso.rows << " rows";
    }
}

// An event formats a value as a data text would print it, with the generation's own separators.
TEST(BandLayout, EventsFormatValuesWithTheGenerationsSettings) {
    ListReport r(1);
    QStringList formatted;
    r.report.detail().setBeforePrint([&](BandEvent& e) {
        // In the mask "," and "." only mark where separators go; the characters come from the
        // settings. An empty mask gives the default date text, without a time at midnight.
        formatted << e.format(-1234.5, QStringLiteral("#,0.00;-#,0.00"))
                  << e.format(QDateTime(QDate(2024, 3, 15), QTime(0, 0)), QString());
    });
    GenerateOptions options = fixedOptions();
    options.format.thousandSeparator = QLatin1Char(',');
    options.format.decimalSeparator = QLatin1Char('.');
    options.format.dateSeparator = QLatin1Char('-');
    generate(r.report, options);
    EXPECT_EQ(formatted, QStringList({"-1,234.50", "15-03-2024"}));
}

TEST(BandLayout, GrowingTextPushesTheComponentsBelowItDown) {
    ListReport r(1);
    // Replaces the fixture's row, so the report still has one row but with a text that wraps.
    r.source.setRows({{1, QString(QStringLiteral("long text ")).repeated(40)}});
    r.text->setWordWrap(true);
    r.report.detail().setCanGrow(true);
    r.report.detail().setHeight(10);
    // The text box spans x 30 to 130. "below" lies within that range and gets pushed; "beside", at
    // x 150, does not and stays.
    r.report.detail().add<Label>(QRectF(30, 5, 40, 5), QStringLiteral("below")); // under the text
    r.report.detail().add<Label>(QRectF(150, 5, 40, 5), QStringLiteral("beside"));
    r.report.summary().setHeight(5);
    r.report.summary().add<Label>(QRectF(0, 0, 40, 5), QStringLiteral("after"));
    const auto document = generated(r.report);
    const auto texts = allTexts(*document);
    std::vector<float> lines;
    for (const PlacedText& t : texts) {
        if (t.text.startsWith(QStringLiteral("long")))
            lines.push_back(t.y);
    }
    ASSERT_GT(lines.size(), 2u);
    const float lastLine = lines.back();
    const float lineHeight = lines[1] - lines[0];
    // The text grows from its 5 mm box to the height of all its lines. The component below and the
    // band must both grow by this same amount.
    const float growth = float(lines.size()) * lineHeight - 5.0f;
    EXPECT_FLOAT_EQ(findText(texts, "below")->y, 35.0f + growth);
    EXPECT_FLOAT_EQ(findText(texts, "beside")->y, 35.0f);
    EXPECT_GT(findText(texts, "below")->y, lastLine);
    // The summary follows the grown band: 30 mm body start + 10 mm band height + growth.
    EXPECT_FLOAT_EQ(findText(texts, "after")->y, 30.0f + 10.0f + growth);
}

} // namespace
