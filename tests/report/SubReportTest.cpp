#include "ReportTestSupport.h"

#include "report/MemoryDataSource.h"

#include <gtest/gtest.h>

using namespace report;
using namespace report::test;

namespace {

// Each customer's footer holds a sub-report of its index lines, prepared by the footer's event
// from the customer being closed, the way a per-group summary query is restricted and opened.
class PerGroupSummary : public ::testing::Test {
protected:
    void SetUp() override {
        main.addRow({"A", 1});
        main.addRow({"B", 2});
        main.addRow({"C", 3});
        smallMargins(report);
        report.setDataSource(&main);
        report.pageHeader().setHeight(20);
        report.pageFooter().setHeight(10);
        Group& group = report.addGroup("CUSTOMER");
        group.header().setHeight(5);
        group.header().add<DataText>(QRectF(0, 0, 40, 5), "CUSTOMER");
        Band& footer = group.footer();
        footer.setHeight(10);
        footer.setCanGrow(true);
        footer.add<Label>(QRectF(0, 0, 40, 5), "Limit");
        summary = footer.add<SubReport>(QRectF(0, 5, 190, 5));

        Report& child = summary->report();
        child.setName("Index summary");
        child.setDataSource(&lines, true);
        child.setBeforePrint([this] { ++childStarts; });
        child.title().setHeight(5);
        child.title().add<Label>(QRectF(0, 0, 40, 4), "Summary of");
        child.detail().setHeight(4);
        child.detail().add<DataText>(QRectF(0, 0, 30, 4), "INDEX");
        child.detail().add<DataText>(QRectF(40, 0, 30, 4), "VALUE", ",0.00");
        child.summary().setHeight(4);
        child.summary().add<SumValue>(QRectF(40, 0, 30, 4), "VALUE", nullptr, ",0.00");

        footer.setBeforePrint([this](BandEvent& e) {
            const QString customer = e.value("CUSTOMER").toString();
            const int count = customer == "A" ? 2 : customer == "B" ? 0 : 60;
            QList<QVariantList> rows;
            for (int i = 1; i <= count; ++i)
                rows.append({QStringLiteral("%1%2").arg(customer).arg(i), i});
            lines.setRows(rows);
            summary->setVisible(count > 0);
        });
    }

    MemoryDataSource main{{"CUSTOMER", "AMOUNT"}};
    MemoryDataSource lines{{"INDEX", "VALUE"}};
    Report report;
    SubReport* summary = nullptr;
    int childStarts = 0;
};

TEST_F(PerGroupSummary, PrintsTheChildInsideTheFooterAndGrowsIt) {
    const auto document = generated(report);
    const QStringList page1 = pageTexts(*document, 1);
    ASSERT_GE(page1.size(), 12);
    EXPECT_EQ(page1.mid(0, 9),
              QStringList({"A", "Limit", "Summary of", "A1", "1,00", "A2", "2,00", "3,00", "B"}));

    const auto texts = allTexts(*document);
    // A's footer: 5 mm of its own, then title 5 + 2 lines x 4 + summary 4 = 17 mm from 5 mm.
    const float footerTop = findText(texts, "Limit")->y;
    EXPECT_FLOAT_EQ(findText(texts, "Summary of")->y, footerTop + 5);
    EXPECT_FLOAT_EQ(findText(texts, "A2")->y, footerTop + 14);
    EXPECT_FLOAT_EQ(findText(texts, "B")->y, footerTop + 22);
    // The child's columns sit at their offsets from the sub-report's left edge and the margin.
    EXPECT_FLOAT_EQ(findText(texts, "A1")->x, 10.0f);
}

TEST_F(PerGroupSummary, AHiddenSubReportPrintsNothingAndLeavesTheFooterItsHeight) {
    const auto document = generated(report);
    EXPECT_EQ(textsStartingWith(*document, "Summary").size(), 2); // A and C, not B
    const auto texts = allTexts(*document);
    std::vector<float> limits;
    for (const PlacedText& t : texts) {
        if (t.text == "Limit")
            limits.push_back(t.y);
    }
    ASSERT_EQ(limits.size(), 3u);
    EXPECT_FLOAT_EQ(findText(texts, "C")->y, limits[1] + 10);
    EXPECT_EQ(childStarts, 2);
    EXPECT_EQ(lines.openCount(), 2);
    EXPECT_EQ(lines.closeCount(), 2);
}

TEST_F(PerGroupSummary, ALongChildContinuesOnTheNextPageBetweenItsLines) {
    const auto document = generated(report);
    ASSERT_EQ(document->pageCount(), 2);
    QStringList cLines;
    int onPage2 = 0;
    for (const PlacedText& t : allTexts(*document)) {
        if (t.text.startsWith("C") && t.text.size() > 1) {
            cLines << t.text;
            EXPECT_LE(t.y + 4, 277.0f + 1e-3f) << t.text.toStdString();
            onPage2 += t.page == 2;
        }
    }
    ASSERT_EQ(cLines.size(), 60);
    EXPECT_EQ(cLines.first(), "C1");
    EXPECT_EQ(cLines.last(), "C60");
    EXPECT_GT(onPage2, 0);
    EXPECT_TRUE(pageTexts(*document, 2).contains("1.830,00")); // 1 + ... + 60, after the last line
}

// The main report's 26 rows of 10 mm end 17 mm above the foot of a 277 mm body; its summary prints
// "Before" (5 mm) and under it a sub-report: the title "Heading" (7 mm) still fits at that foot,
// the first index's fixed detail, which ends in "End of index", does not.
class TitleAtThePageFoot {
public:
    TitleAtThePageFoot(bool keep, qreal detailHeight) {
        for (int i = 1; i <= 26; ++i)
            main.addRow({QStringLiteral("Row %1").arg(i)});
        lines.addRow({"Index 1"});
        lines.addRow({"Index 2"});
        smallMargins(report);
        report.setDataSource(&main);
        report.detail().setHeight(10);
        report.detail().add<DataText>(QRectF(0, 0, 40, 5), "NAME");
        Band& summary = report.summary();
        summary.setHeight(5);
        summary.setCanGrow(true);
        summary.add<Label>(QRectF(0, 0, 40, 5), "Before");
        Report& child = summary.add<SubReport>(QRectF(0, 5, 190, 0))->report();
        child.setDataSource(&lines);
        child.setTitleKeepsWithFirstDetail(keep);
        child.title().setHeight(7);
        child.title().add<Label>(QRectF(0, 1, 60, 5), "Heading");
        child.detail().setHeight(detailHeight);
        child.detail().add<DataText>(QRectF(0, 0, 40, 4), "INDEX");
        child.detail().add<Label>(QRectF(0, detailHeight - 4, 40, 4), "End of index");
    }

    MemoryDataSource main{{"NAME"}};
    MemoryDataSource lines{{"INDEX"}};
    Report report;
};

TEST(TitleKeepsWithFirstDetail, MovesTheTitleToTheNextPageWithItsFirstDetail) {
    struct Case {
        const char* name;
        bool keep;
        qreal detailHeight;
        int headingPage;
        int firstIndexPage;
    };
    const Case cases[] = {
        // Without the option the heading stands alone at the page foot.
        {"not kept", false, 52, 1, 2},
        {"kept", true, 52, 2, 2},
        // Title and detail are taller than a page body: kept, they would run past its end.
        {"kept, taller than a page", true, 275, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleAtThePageFoot r(c.keep, c.detailHeight);
        const auto document = generated(r.report);
        const auto texts = allTexts(*document);
        ASSERT_TRUE(findText(texts, "Heading") && findText(texts, "Index 1"));
        EXPECT_EQ(findText(texts, "Heading")->page, c.headingPage);
        EXPECT_EQ(findText(texts, "Index 1")->page, c.firstIndexPage);
        // Only the unit moves: what precedes it in the holding band stays under the rows.
        EXPECT_EQ(textsStartingWith(*document, "Before"), QStringList({"1:Before"}));
        const PlacedText* heading = findText(texts, "Heading");
        if (heading->page == 2) {
            EXPECT_FLOAT_EQ(heading->y, 11.0f); // at the top of the body
        }
        for (const PlacedText& t : texts)
            EXPECT_LE(t.y, 287.0f - 4 + 1e-3f) << t.text.toStdString() << " on page " << t.page;
    }
}

} // namespace
