/*
 * Checks how grouped rows break, sum and flow over pages. GroupedReport builds a report grouped by
 * customer with header, footer and sums, and the tests that need nested groups build their own.
 * After generation they compare the order of the texts, their page and their height. The sums
 * serve as a check on the rows: amounts run on through the whole source, so a sum that takes in a
 * wrong row or resets too late comes out different.
 */
#include "ReportTestSupport.h"

#include "report/MemoryDataSource.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;
using namespace report::test;

namespace {

// Rows of (CUSTOMER, AMOUNT, NOTE); NOTE is the customer and the row number ("A1", "A2", ...).
// Page header 20 mm, page footer 10 mm: the body runs from 30 mm to 277 mm (247 mm).
class GroupedReport {
public:
    // Takes pairs of customer and number of rows, in print order. groupBandHeight applies to both
    // the group header and the group footer.
    explicit GroupedReport(const std::vector<std::pair<QString, int>>& customers,
                           qreal detailHeight = 5, qreal groupBandHeight = 10)
        : source({QStringLiteral("CUSTOMER"), QStringLiteral("AMOUNT"), QStringLiteral("NOTE")}) {
        // Not restarted for each customer, unlike the number in NOTE. With A of 3 rows and B of 2,
        // A sums 1 + 2 + 3 = 6 and B sums 4 + 5 = 9.
        int amount = 0;
        for (const auto& [customer, rows] : customers) {
            for (int i = 1; i <= rows; ++i)
                source.addRow({customer, ++amount, customer + QString::number(i)});
        }
        smallMargins(report);
        report.setName(QStringLiteral("Grouped"));
        report.setDataSource(&source);
        report.pageHeader().setHeight(20);
        report.pageHeader().add<Label>(QRectF(0, 0, 50, 5), QStringLiteral("HEADER"));
        report.pageFooter().setHeight(10);
        report.pageFooter().add<SystemValue>(QRectF(100, 2, 80, 5), SystemValue::Value::PageNOfM);
        group = &report.addGroup(QStringLiteral("CUSTOMER"));
        group->header().setHeight(groupBandHeight);
        group->header().add<DataText>(QRectF(0, 0, 40, 5), QStringLiteral("CUSTOMER"));
        group->footer().setHeight(groupBandHeight);
        // The group passed here is the scope of the sum: it starts again with each customer. The
        // summary's sum gets a null group and never resets.
        groupSum = group->footer().add<SumValue>(QRectF(100, 0, 40, 5), QStringLiteral("AMOUNT"),
                                                 group, QStringLiteral(",0.00"));
        report.detail().setHeight(detailHeight);
        report.detail().add<DataText>(QRectF(10, 0, 40, 5), QStringLiteral("NOTE"));
        report.summary().setHeight(10);
        report.summary().add<Label>(QRectF(0, 0, 40, 5), QStringLiteral("Total"));
        totalSum = report.summary().add<SumValue>(QRectF(100, 0, 40, 5), QStringLiteral("AMOUNT"),
                                                  nullptr, QStringLiteral(",0.00"));
    }

    MemoryDataSource source;
    Report report;
    Group* group = nullptr;
    SumValue* groupSum = nullptr;
    SumValue* totalSum = nullptr;
};

TEST(GroupLayout, BreaksOnTheColumnAndResetsGroupSumsButNotTheTotal) {
    GroupedReport r({{QStringLiteral("A"), 3}, {QStringLiteral("B"), 2}, {QStringLiteral("C"), 1}});
    const auto document = generated(r.report);
    ASSERT_EQ(document->pageCount(), 1);
    // C has the single amount 6, so its sum equals A's, while the total is 1 + ... + 6 = 21. Each
    // footer prints before the next group's header.
    EXPECT_EQ(pageTexts(*document, 1),
              QStringList({"HEADER", "A", "A1", "A2", "A3", "6,00", "B", "B1", "B2", "9,00", "C",
                           "C1", "6,00", "Total", "21,00", "Página 1 de 1"}));
    const auto texts = allTexts(*document);
    EXPECT_FLOAT_EQ(findText(texts, "A1")->y, 40.0f); // 10 margin + 20 header + 10 group header
    EXPECT_FLOAT_EQ(findText(texts, "A2")->y - findText(texts, "A1")->y, 5.0f);
}

TEST(GroupLayout, SumsStayRightAcrossPageBreaks) {
    // 70 + 50 rows of 5 mm: three pages; amounts 1..120.
    GroupedReport r({{QStringLiteral("A"), 70}, {QStringLiteral("B"), 50}});
    // Page 1 takes A's header and 47 rows. Page 2 takes A's other 23, its footer, B's header and
    // 22 rows. Page 3 takes the last 28. Both groups are thus cut by a page end, and the sums must
    // carry over it.
    const auto document = generated(r.report);
    ASSERT_EQ(document->pageCount(), 3);
    const auto texts = allTexts(*document);
    EXPECT_TRUE(findText(texts, "2.485,00")); // 1 + ... + 70
    EXPECT_TRUE(findText(texts, "4.775,00")); // 71 + ... + 120
    EXPECT_TRUE(findText(texts, "7.260,00"));
    EXPECT_EQ(textsStartingWith(*document, "Página"),
              QStringList({"1:Página 1 de 3", "2:Página 2 de 3", "3:Página 3 de 3"}));
}

TEST(GroupLayout, ABreakOfAnOuterGroupBreaksTheInnerOneAndResetsItsSums) {
    // CUSTOMER is the same in all rows, so only the change of REGION can end the inner group.
    MemoryDataSource source({"REGION", "CUSTOMER", "AMOUNT"},
                            {{"North", "Same", 1}, {"North", "Same", 2}, {"South", "Same", 4}});
    Report report;
    report.setDataSource(&source);
    // Groups are added from the outermost inwards.
    Group& region = report.addGroup("REGION");
    Group& customer = report.addGroup("CUSTOMER");
    customer.footer().setHeight(5);
    customer.footer().add<SumValue>(QRectF(0, 0, 30, 5), "AMOUNT", &customer, ",0.00");
    region.footer().setHeight(5);
    region.footer().add<SumValue>(QRectF(50, 0, 30, 5), "AMOUNT", &region, ",0.00");
    // A sum without a group placed in a group footer shows the running total so far: 3, then 7.
    region.footer().add<SumValue>(QRectF(100, 0, 30, 5), "AMOUNT", nullptr, ",0.00");
    const auto document = generated(report);
    // The bands print from the inside out: customer footer, then region footer. Without the forced
    // inner break, the customer sum would appear only once, as 7.
    EXPECT_EQ(pageTexts(*document, 1),
              QStringList({"3,00", "3,00", "3,00", "4,00", "4,00", "7,00"}));
}

TEST(GroupLayout, BreakNotificationsAndFootersSeeTheEndingGroup) {
    GroupedReport r({{QStringLiteral("A"), 3}, {QStringLiteral("B"), 2}});
    QStringList breaks;
    // Called only between two groups, so two customers give one call: none for the first group's
    // start or the last one's end.
    r.group->setOnBreak([&](const GroupBreak& b) {
        breaks << b.oldValue.toString() + QStringLiteral(">") + b.newValue.toString();
    });
    QStringList footerRows;
    r.group->footer().setBeforePrint([&](BandEvent& e) {
        // A break is found from the first row of the next group, yet the footer must still read
        // the last row of the ending one, A3, and its sum before the reset. The lower-case "note"
        // shows that column names are matched without regard to case.
        footerRows << e.value(QStringLiteral("note")).toString() + QStringLiteral("=") +
                          QString::number(e.sum(*r.groupSum));
    });
    generated(r.report);
    EXPECT_EQ(breaks, QStringList({"A>B"}));
    EXPECT_EQ(footerRows, QStringList({"A3=6", "B2=9"}));
}

TEST(GroupLayout, AMovedInnerGroupGetsItsOuterHeaderReprintedAboveIt) {
    MemoryDataSource source({"REGION", "CUSTOMER", "NOTE"});
    for (int i = 1; i <= 15; ++i)
        source.addRow({"North", "A", QStringLiteral("A%1").arg(i)});
    for (int i = 1; i <= 10; ++i)
        source.addRow({"North", "B", QStringLiteral("B%1").arg(i)});
    Report report;
    smallMargins(report);
    report.setDataSource(&source);
    report.pageHeader().setHeight(20);
    Group& region = report.addGroup("REGION");
    // Both levels reprint their headers. When B moves to page 2, North must come first and B under
    // it.
    region.setReprintHeader(true);
    region.header().setHeight(10);
    region.header().add<DataText>(QRectF(0, 0, 40, 5), "REGION");
    Group& customer = report.addGroup("CUSTOMER");
    // B needs 10 + 10 x 10 = 110 mm. There is no page footer here, so the body ends at 287 mm.
    customer.setKeepTogether(true);
    customer.setReprintHeader(true);
    customer.header().setHeight(10);
    customer.header().add<DataText>(QRectF(0, 0, 40, 5), "CUSTOMER");
    report.detail().setHeight(10);
    report.detail().add<DataText>(QRectF(10, 0, 40, 5), "NOTE");
    const auto document = generated(report);
    ASSERT_EQ(document->pageCount(), 2);
    // Page 1: North, A and its 15 rows end at 200 mm; B (110 mm) does not fit the 87 mm left.
    const QStringList page2 = pageTexts(*document, 2);
    ASSERT_GE(page2.size(), 3);
    EXPECT_EQ(page2.mid(0, 3), QStringList({"North", "B", "B1"}));
    const auto texts = allTexts(*document);
    // 30 mm body start + 10 mm for the reprinted region header.
    EXPECT_FLOAT_EQ(findText(texts, "B")->y, 40.0f);
    EXPECT_EQ(pageTexts(*document, 1).filter(QRegularExpression("^B")), QStringList());
}

struct KeepCase {
    const char* name;
    bool keepTogether;
    // The page on which B's header is expected.
    int pageOfSecondGroup;
};

class KeepTogether : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepTogether, MovesAGroupThatDoesNotFitToTheNextPage) {
    // A: 10 + 15 x 10 + 10 = 170 mm; B: 10 + 10 x 10 + 10 = 120 mm, more than the 77 mm left.
    GroupedReport r({{QStringLiteral("A"), 15}, {QStringLiteral("B"), 10}}, 10);
    r.group->setKeepTogether(GetParam().keepTogether);
    const auto document = generated(r.report);
    const auto texts = allTexts(*document);
    const PlacedText* header = findText(texts, "B");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->page, GetParam().pageOfSecondGroup);
    if (GetParam().keepTogether) {
        // At 120 mm the moved group fits the 247 mm body, so B10 is on the same page as the
        // header.
        EXPECT_FLOAT_EQ(header->y, 30.0f); // right under the page header
        EXPECT_EQ(findText(texts, "B10")->page, 2);
        for (const PlacedText& t : texts)
            EXPECT_FALSE(t.page == 1 && t.text.startsWith('B')) << t.text.toStdString();
    }
    // One footer text per page, even when a group leaves the end of a page empty.
    EXPECT_EQ(textsStartingWith(*document, "Página").size(), document->pageCount());
}

INSTANTIATE_TEST_SUITE_P(Groups, KeepTogether,
                         ::testing::Values(KeepCase{"kept_together", true, 2},
                                           KeepCase{"free", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GroupLayout, AGroupTallerThanAPageMovesOnceThenFlowsWithItsHeaderReprinted) {
    // A: 70 mm; B: 10 + 40 x 10 + 10 = 420 mm, taller than the 247 mm body.
    GroupedReport r({{QStringLiteral("A"), 5}, {QStringLiteral("B"), 40}}, 10);
    // No page can hold B, so keeping it together may move it only once. It starts on page 2 and
    // then flows like any other group; moving it again at each page end would never finish.
    r.group->setKeepTogether(true);
    r.group->setReprintHeader(true);
    const auto document = generated(r.report);
    ASSERT_EQ(document->pageCount(), 3);
    // The entries have the form "page:text". Page 2 holds the header and 23 rows, and page 3 the
    // reprinted header and the other 17.
    EXPECT_EQ(textsStartingWith(*document, "B").first(), QStringLiteral("2:B"));
    EXPECT_TRUE(textsStartingWith(*document, "B").contains(QStringLiteral("3:B")));
    EXPECT_EQ(pageTexts(*document, 1).filter(QRegularExpression("^B")), QStringList());
    // Every row once, in order.
    QStringList rows;
    for (const PlacedText& t : allTexts(*document)) {
        // The length check leaves out the group header, whose text is just "B" and which appears
        // twice.
        if (t.text.startsWith('B') && t.text.size() > 1)
            rows << t.text;
    }
    ASSERT_EQ(rows.size(), 40);
    EXPECT_EQ(rows.first(), QStringLiteral("B1"));
    EXPECT_EQ(rows.last(), QStringLiteral("B40"));
}

struct ReprintCase {
    const char* name;
    bool reprint;
    QStringList headers;
};

class ReprintHeader : public ::testing::TestWithParam<ReprintCase> {};

TEST_P(ReprintHeader, PrintsTheHeaderAgainOnEachFurtherPageOfTheGroup) {
    // One group of 60 rows of 10 mm and a second group: pages 1-3 belong to A.
    GroupedReport r({{QStringLiteral("A"), 60}, {QStringLiteral("B"), 1}}, 10);
    // Reprinting takes space from the rows. With it, pages 1 and 2 hold 23 rows each and page 3
    // the last 14, so B starts at 30 + 10 + 140 + 10 = 190 mm. Without it, page 2 holds 24 and
    // page 3 only 13: 30 + 130 + 10 = 170 mm.
    r.group->setReprintHeader(GetParam().reprint);
    const auto document = generated(r.report);
    QStringList headers;
    for (const PlacedText& t : allTexts(*document)) {
        // Whole-text matches pick the group headers and leave out notes such as "A1".
        if (t.text == QStringLiteral("A") || t.text == QStringLiteral("B")) {
            headers << QStringLiteral("%1:%2@%3").arg(t.page).arg(t.text).arg(t.y);
        }
    }
    EXPECT_EQ(headers, GetParam().headers);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ReprintHeader,
    ::testing::Values(ReprintCase{"reprinted", true, {"1:A@30", "2:A@30", "3:A@30", "3:B@190"}},
                      ReprintCase{"not_reprinted", false, {"1:A@30", "3:B@170"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
