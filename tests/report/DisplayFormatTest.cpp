/*
 * Checks how single values become printed text under a mask and a set of separators. A table of
 * cases runs through formatValue with default settings, which use "." for thousands, "," for
 * decimals and "/" in dates; a separate test swaps the number separators.
 */
#include "report/DisplayFormat.h"

#include <QDateTime>
#include <gtest/gtest.h>

using report::FormatSettings;
using report::formatValue;

namespace {

// One row of the table. The name becomes part of the test name, so it must be unique and use only
// letters, digits and underscores.
struct FormatCase {
    const char* name;
    QVariant value;
    QString mask;
    QString expected;
};

class DisplayFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DisplayFormatTest, FormatsAsTheReportsPrint) {
    const FormatCase& c = GetParam();
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(formatValue(c.value, c.mask, FormatSettings()).toStdString(),
              c.expected.toStdString());
}

// The leading comma asks for thousands grouping, and "0.00" for two decimals.
const QString Money = QStringLiteral(",0.00");
// The part after ";" formats negative values and brings its own minus sign.
const QString SignedMoney = QStringLiteral("#,0.00;-#,0.00");

INSTANTIATE_TEST_SUITE_P(
    Masks, DisplayFormatTest,
    ::testing::Values(
        FormatCase{"thousands_and_decimals", 1234567.891, Money, "1.234.567,89"},
        FormatCase{"negative_gets_leading_minus", -1234.5, Money, "-1.234,50"},
        FormatCase{"negative_section", -1234.5, SignedMoney, "-1.234,50"},
        FormatCase{"below_a_thousand", 999.999, SignedMoney, "1.000,00"},
        FormatCase{"zero_keeps_its_decimals", 0.0, SignedMoney, "0,00"},
        FormatCase{"tiny_negative_is_zero_not_minus_zero", -0.001, SignedMoney, "0,00"},
        FormatCase{"integer_value", 12, Money, "12,00"},
        FormatCase{"numeric_text_is_formatted", QStringLiteral("1500.5"), Money, "1.500,50"},
        FormatCase{"non_numeric_text_prints_as_is", QStringLiteral("n/a"), Money, "n/a"},
        FormatCase{"literal_prefix", 1234, QStringLiteral("Total:,0"), "Total:1.234"},
        FormatCase{"null_prints_nothing", QVariant(), Money, ""},
        FormatCase{"date_mask", QDate(2024, 2, 5), QStringLiteral("dd/mm/yyyy"), "05/02/2024"},
        FormatCase{"date_time_mask_minutes_after_hours", QDateTime(QDate(2024, 2, 5), QTime(9, 7)),
                   QStringLiteral("dd/mm/yyyy hh:mm"), "05/02/2024 09:07"},
        FormatCase{"default_date_text_at_midnight", QDateTime(QDate(2024, 2, 5), QTime(0, 0)),
                   QString(), "05/02/2024"},
        FormatCase{"default_date_text_appends_time", QDateTime(QDate(2024, 2, 5), QTime(13, 4, 9)),
                   QString(), "05/02/2024 13:04:09"},
        FormatCase{"plain_number_uses_decimal_comma", 12.5, QString(), "12,5"},
        FormatCase{"plain_integer", qint64(40), QString(), "40"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(DisplayFormatSettings, SeparatorsComeFromTheSettings) {
    FormatSettings us;
    us.thousandSeparator = QLatin1Char(',');
    us.decimalSeparator = QLatin1Char('.');
    EXPECT_EQ(formatValue(-1234567.5, QStringLiteral(",0.00"), us),
              QStringLiteral("-1,234,567.50"));
    // Without a mask the decimal separator still comes from the settings.
    EXPECT_EQ(formatValue(2.25, QString(), us), QStringLiteral("2.25"));
}

} // namespace
