/*
 * Compares the text dump of one generated page with a reference file, so that a change in the
 * position, text or style of what the dump records shows up. The test builds a grouped landscape
 * report, dumps its first page, rewrites the reference if asked to, and then reads the file and
 * compares.
 */
#include "ReportTestSupport.h"

#include "report/MemoryDataSource.h"
#include "report/PageDump.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace report;
using namespace report::test;

namespace {

// A readable line-by-line difference: "-" lines expected, "+" lines produced.
QString difference(const QStringList& expected, const QStringList& actual) {
    // Lines are compared by index and not aligned, so one inserted line makes the lines after it
    // differ as well. value() gives an empty string past the end, which lets the lists have
    // different lengths.
    QString out;
    const qsizetype count = std::max(expected.size(), actual.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString e = expected.value(i);
        const QString a = actual.value(i);
        // Passing both texts in one arg() call keeps a "%" sequence inside the first from being
        // replaced by the second.
        if (e != a)
            out += QStringLiteral("line %1\n- %2\n+ %3\n").arg(i + 1).arg(e, a);
    }
    return out;
}

// A page with every kind of primitive, checked against the reference dump kept in the tree.
// Set CORVANTA_UPDATE_REFERENCES=1 to rewrite the reference after an intended change.
TEST(PageDump, GroupedPageMatchesItsReference) {
    // The rows cover two customers, a date with and without a time, a negative amount and both
    // check states. Ana Lima's subtotal is 1234.5 - 20 = 1214.5.
    MemoryDataSource source(
        {"CUSTOMER", "DUE", "AMOUNT", "PAID"},
        {{"Ana Lima", QDate(2024, 1, 10), 1234.5, true},
         {"Ana Lima", QDateTime(QDate(2024, 2, 10), QTime(9, 30)), -20.0, false},
         {"Bruno Reis", QDate(2024, 3, 1), 99.99, true}});
    Report report;
    report.pageSetup().orientation = QPageLayout::Landscape;
    // Left, top, right, bottom. The side margins and the 291.9 mm lines add up to about 297 mm,
    // the width of a landscape A4 page.
    report.pageSetup().marginsMm = QMarginsF(3.81, 6.35, 1.27, 11.684);
    report.setDataSource(&source);
    const FontSpec small{"Arial", 6, false, false, false, Qt::black};
    const FontSpec bold{"Arial", 8, true, false, false, Qt::black};

    Band& header = report.pageHeader();
    header.setHeight(12);
    header.add<Label>(QRectF(180, 0, 101.8, 8), "Títulos Receber")->setAlignment(Qt::AlignRight);
    header.add<Line>(QRectF(0, 9, 291.9, 0));
    header.add<CheckBox>(QRectF(144.7, 9.5, 3.2, 4.2), true);
    Group& group = report.addGroup("CUSTOMER");
    group.header().setHeight(4);
    group.header().add<FilledRect>(QRectF(0, 0, 291.9, 4), QColor(0xE9, 0xE9, 0xE9));
    group.header().add<DataText>(QRectF(1, 0.3, 81, 3.5), "CUSTOMER")->setFont(bold);
    group.footer().setHeight(4);
    auto* subtotal = group.footer().add<SumValue>(QRectF(129.6, 0.5, 12.4, 3), "AMOUNT", &group,
                                                  "#,0.00;-#,0.00");
    subtotal->setFont(small);
    subtotal->setAlignment(Qt::AlignRight);
    Band& detail = report.detail();
    detail.setHeight(2.6);
    detail.add<DataText>(QRectF(97.9, 0, 13.2, 2.6), "DUE")->setFont(small);
    auto* amount = detail.add<DataText>(QRectF(129.6, 0, 12.4, 2.6), "AMOUNT", ",0.00");
    amount->setFont(small);
    amount->setAlignment(Qt::AlignRight);
    detail.add<CheckBox>(QRectF(150, 0, 2.6, 2.6))->setColor(Qt::darkGray);
    detail.setBeforePrint([&](BandEvent& e) {
        // Takes the last component of the band to be the check box. Anything added to the detail
        // after it would make this cast wrong, so the check box has to stay last.
        static_cast<CheckBox*>(detail.components().back().get())
            ->setChecked(e.value("PAID").toBool());
    });
    Band& footer = report.pageFooter();
    footer.setHeight(4.2);
    footer.add<Line>(QRectF(0, 0, 291.9, 0), Line::Orientation::Horizontal, 0.5);
    footer.add<SystemValue>(QRectF(222.5, 0.5, 30, 3.5), SystemValue::Value::GenerationDateTime);
    footer.add<SystemValue>(QRectF(250, 0.5, 36.3, 3.5), SystemValue::Value::PageNOfM)
        ->setAlignment(Qt::AlignRight);

    // dumpPage counts pages from 0, whereas pageTexts counts from 1.
    const QString actual = dumpPage(*generated(report), 0);
    const QString path = QStringLiteral(REPORT_REFERENCE_DIR "/grouped_page.txt");
    // An unset variable reads as 0, so a normal run never writes. The file is closed at the end of
    // this block, before it is opened again for reading, and an updating run then compares the
    // page with what it has just written.
    if (qEnvironmentVariableIntValue("CORVANTA_UPDATE_REFERENCES") == 1) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual.toUtf8());
    }
    QFile reference(path);
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString expected = QString::fromUtf8(reference.readAll());
    // EXPECT_TRUE with its own message prints just the differing lines, where EXPECT_EQ would
    // print both dumps in full.
    EXPECT_TRUE(expected == actual)
        << difference(expected.split('\n'), actual.split('\n')).toStdString();
}

} // namespace
