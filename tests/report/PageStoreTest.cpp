#include "ReportTestSupport.h"

#include "report/MemoryDataSource.h"
#include "report/PageDump.h"

#include <gtest/gtest.h>

using namespace report;
using namespace report::test;

namespace {

// Forty pages, each with a header, a page-number text between other texts and ten detail lines.
std::shared_ptr<const Document> fortyPages(Report& report, MemoryDataSource& source) {
    for (int i = 1; i <= 400; ++i)
        source.addRow({QStringLiteral("Linha %1 com acentuação").arg(i), i * 1.5});
    report.setDataSource(&source);
    report.pageHeader().setHeight(10);
    report.pageHeader().add<Label>(QRectF(0, 0, 80, 5), QStringLiteral("Cabeçalho"));
    report.pageFooter().setHeight(5);
    report.pageFooter().add<Line>(QRectF(0, 0, 190, 0));
    report.pageFooter()
        .add<SystemValue>(QRectF(100, 0.5, 40, 4), SystemValue::Value::PageNOfM)
        ->setAlignment(Qt::AlignRight);
    report.pageFooter().add<Label>(QRectF(150, 0.5, 40, 4), QStringLiteral("Rodapé"));
    report.detail().setHeight(25);
    report.detail().add<DataText>(QRectF(0, 0, 80, 4), QStringLiteral("NAME"));
    report.detail().add<DataText>(QRectF(100, 0, 30, 4), QStringLiteral("AMOUNT"), ",0.00");
    return generated(report);
}

// Pages are kept out of memory and read back when asked for: in any order, any number of times,
// they are the pages generated, their page numbers filled in at their place among the texts.
TEST(PageStore, PagesReadBackInAnyOrderAreThePagesGenerated) {
    MemoryDataSource source({QStringLiteral("NAME"), QStringLiteral("AMOUNT")});
    Report report;
    const auto document = fortyPages(report, source);
    const int pages = document->pageCount();
    ASSERT_EQ(pages, 40);

    QStringList forward;
    for (int i = 0; i < pages; ++i)
        forward << dumpPage(*document, i);
    for (int i = 0; i < pages; ++i) {
        const QStringList lines = forward[i].split(u'\n', Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 3);
        // The footer's texts in their order: the line, the page number, the label.
        EXPECT_TRUE(lines[lines.size() - 3].startsWith(u'L')) << i;
        EXPECT_TRUE(
            lines[lines.size() - 2].contains(QStringLiteral("\"Página %1 de 40\"").arg(i + 1)))
            << lines[lines.size() - 2].toStdString();
        EXPECT_TRUE(lines.back().contains(QStringLiteral("\"Rodapé\""))) << i;
        EXPECT_TRUE(forward[i].contains(QStringLiteral("Linha %1 com acentuação").arg(i * 10 + 1)));
    }
    for (const int i : {39, 0, 20, 21, 5, 39, 38, 0, 12, 12, 33})
        EXPECT_EQ(dumpPage(*document, i), forward[i]) << i;

    // A page asked for stays while fewer than CachedPages others are read.
    const Page& kept = document->page(7);
    const size_t primitives = kept.primitives().size();
    for (int i = 1; i < Document::CachedPages; ++i)
        document->page(i);
    EXPECT_EQ(kept.primitives().size(), primitives);
    EXPECT_EQ(kept.text(kept.primitives().front()), QStringLiteral("Cabeçalho"));
}

// The memory held for the pages is that of a few pages, whatever their number.
TEST(PageStore, MemoryDoesNotGrowWithThePages) {
    const auto bytes = [](int rows, qint64* storedPerPage) {
        MemoryDataSource source({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        for (int i = 0; i < rows; ++i)
            source.addRow({QStringLiteral("Cliente %1").arg(i), i, i * 2.5});
        Report report;
        report.setDataSource(&source);
        report.pageFooter().setHeight(5);
        report.pageFooter().add<SystemValue>(QRectF(100, 0.5, 40, 4), SystemValue::Value::PageNOfM);
        report.detail().setHeight(5);
        report.detail().add<DataText>(QRectF(0, 0, 60, 4), QStringLiteral("A"));
        report.detail().add<DataText>(QRectF(70, 0, 30, 4), QStringLiteral("B"));
        report.detail().add<DataText>(QRectF(110, 0, 30, 4), QStringLiteral("C"), ",0.00");
        const auto document = generated(report);
        for (int i = 0; i < document->pageCount(); ++i)
            document->page(i);
        *storedPerPage = document->storedPageBytes() / document->pageCount();
        return std::pair{qint64(document->pageBytes()), document->pageCount()};
    };
    qint64 perPage = 0;
    const auto [few, fewPages] = bytes(500, &perPage);
    const auto [many, manyPages] = bytes(5000, &perPage);
    ASSERT_GT(manyPages, 9 * fewPages);
    // Each page more costs a small fraction of a page (its offset, its page number).
    EXPECT_LT((many - few) / (manyPages - fewPages), perPage / 10) << perPage;
}

} // namespace
