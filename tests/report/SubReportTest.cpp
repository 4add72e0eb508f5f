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

} // namespace
