#include "MemoryDatabase.h"
#include "QtPrinters.h"
#include "session/db/DatabaseError.h"
#include "session/db/Query.h"

#include <gtest/gtest.h>

namespace {

struct FunctionCase {
    const char* name;
    const char* expression;
    const char* expected; // as text; "<null>" for NULL
};

class OracleFunction : public testing::TestWithParam<FunctionCase> {
protected:
    MemoryDatabase database;
};

TEST_P(OracleFunction, HasOracleSemantics) {
    db::Query q("Data_Base");
    q.setSqlText(
        QStringLiteral("select %1 from dual").arg(QString::fromUtf8(GetParam().expression)));
    q.open();
    const db::Field f = q.field(0);
    EXPECT_EQ(f.isNull() ? QStringLiteral("<null>") : f.asString(),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, OracleFunction,
    testing::Values(
        FunctionCase{"nvlNull", "nvl(null, 5)", "5"},
        FunctionCase{"nvlEmptyText", "nvl('', 'x')", "x"},
        FunctionCase{"nvlValue", "nvl(3, 5)", "3"},
        FunctionCase{"decodeMatch", "decode(1, 0, 'Atacado', 1, 'Varejo', 'outro')", "Varejo"},
        FunctionCase{"decodeDefault", "decode(7, 0, 'a', 1, 'b', 'outro')", "outro"},
        FunctionCase{"decodeNoDefault", "decode(7, 0, 'a')", "<null>"},
        FunctionCase{"decodeNullMatchesNull", "decode(null, null, 'sim', 'nao')", "sim"},
        FunctionCase{"decodeIntegerMatchesFloat", "decode(0.1, 0, 0.1, 0.1, 'x')", "x"},
        FunctionCase{"truncNumber", "trunc(-2.7)", "-2"},
        FunctionCase{"truncDecimals", "trunc(1.159, 2)", "1.15"},
        FunctionCase{"truncDateKeepsDay", "trunc(46001.75)", "46001"},
        FunctionCase{"truncDateToMonth", "trunc(46001.75, 'MM')", "45992"},
        FunctionCase{"toCharSignPosition", "to_char(1, '09')", " 01"},
        FunctionCase{"toCharFillMode", "to_char(1, 'FM09')", "01"},
        FunctionCase{"toCharOverflow", "to_char(123, '09')", "###"},
        FunctionCase{"toCharNegative", "to_char(-5, '999')", "  -5"},
        FunctionCase{"toCharGroups", "to_char(1234567.891, 'FM999G999G990D00')", "1.234.567,89"},
        // Rounded half away from zero on the decimal digits, as Oracle's numbers are.
        FunctionCase{"toCharRoundsHalfUp", "to_char(2.5, '9')", " 3"},
        FunctionCase{"toCharRoundsDecimalHalfUp", "to_char(1.005, 'FM0D00')", "1,01"},
        FunctionCase{"toCharRoundsNegativeAwayFromZero", "to_char(-0.125, 'FM0D00')", "-0,13"},
        FunctionCase{"toCharRoundingCarries", "to_char(9.995, 'FM990D00')", "10,00"},
        FunctionCase{"toCharRoundingOverflows", "to_char(9.5, '9')", "##"},
        FunctionCase{"toCharBelowHalfStays", "to_char(1.0049, 'FM0D00')", "1,00"},
        FunctionCase{"toCharPlain", "to_char(42)", "42"},
        FunctionCase{"toCharPlainDecimal", "to_char(2.5)", "2,5"},
        FunctionCase{"toCharDate", "to_char(46001.75, 'dd/mm/yyyy hh24:mi:ss')",
                     "10/12/2025 18:00:00"},
        FunctionCase{"toNumberComma", "to_number('12,5')", "12.5"},
        FunctionCase{"toNumberDot", "to_number('150.25')", "150.25"},
        FunctionCase{"toNumberNull", "to_number(null)", "<null>"},
        FunctionCase{"toDate", "to_date('10/12/2025', 'DD/MM/YYYY')", "46001"},
        FunctionCase{"substrPositionZero", "substr('Boleto', 0, 3)", "Bol"},
        FunctionCase{"substrNegative", "substr('Boleto', -2)", "to"},
        FunctionCase{"substrPastEnd", "substr('abc', 5)", "<null>"},
        FunctionCase{"substrAccents", "substr('Espécie', 1, 4)", "Espé"},
        FunctionCase{"upperAccents", "upper('joão e ç')", "JOÃO E Ç"},
        FunctionCase{"lowerAccents", "lower('ÇÃO')", "ção"},
        FunctionCase{"greatest", "greatest(3, 9, 4)", "9"},
        FunctionCase{"leastNull", "least(3, null)", "<null>"},
        FunctionCase{"lpad", "lpad('7', 3, '0')", "007"}, FunctionCase{"mod", "mod(-7, 3)", "-1"},
        FunctionCase{"roundToHundreds", "round(1234.5678, -2)", "1200"},
        FunctionCase{"roundToHundredsHalfAwayFromZero", "round(-1250, -2)", "-1300"},
        FunctionCase{"roundToTensCarries", "round(999.5, -1)", "1000"},
        FunctionCase{"roundPastEveryDigit", "round(499, -3)", "0"},
        FunctionCase{"roundDecimalsOnWrittenDigits", "round(1.005, 2)", "1.01"},
        FunctionCase{"roundWithoutPlaces", "round(-2.5)", "-3"},
        FunctionCase{"roundPlacesAsText", "round(1.25, '1')", "1.3"},
        FunctionCase{"roundDateBeforeSixteenthKeepsMonth", "round(46006.5, 'MM')", "45992"},
        FunctionCase{"roundDateFromSixteenthToNextMonth", "round(46007, 'MM')", "46023"},
        FunctionCase{"replaceWithEmptyTextRemoves", "replace('abc', 'b', '')", "ac"},
        FunctionCase{"replaceWithoutReplacementRemoves", "replace('abcb', 'b')", "ac"},
        FunctionCase{"replaceWithNullSearchKeepsText", "replace('abc', null, 'x')", "abc"},
        FunctionCase{"replaceOfNullIsNull", "replace(null, 'a', 'b')", "<null>"},
        FunctionCase{"replaceEverythingIsNull", "replace('bb', 'b', null)", "<null>"},
        FunctionCase{"truncDateToQuarter", "trunc(46001.75, 'Q')", "45931"},
        FunctionCase{"truncDateToIsoWeek", "trunc(46001.75, 'IW')", "45999"},
        FunctionCase{"truncDateToHour", "to_char(trunc(46001.78, 'HH24'), 'dd/mm hh24:mi')",
                     "10/12 18:00"},
        FunctionCase{"truncDecimalsAsText", "trunc(1.259, '2')", "1.25"},
        // The database's SYSDATE is in 2026: RR puts 00-49 in this century, 50-99 in the last.
        FunctionCase{"toDateRrRecentYear", "to_date('10/12/25', 'DD/MM/RR')", "46001"},
        FunctionCase{"toDateRrLastCentury", "to_date('10/12/75', 'DD/MM/RR')", "27738"},
        FunctionCase{"toDateRrLastOfThisCentury", "to_date('01/02/49', 'DD/MM/RR')", "54455"},
        FunctionCase{"toDateRrFirstOfLastCentury", "to_date('01/02/50', 'DD/MM/RR')", "18295"},
        FunctionCase{"toDateRrTakesFourDigits", "to_date('10/12/1975', 'DD/MM/RR')", "27738"},
        FunctionCase{"toDateRrrrTakesTwoDigits", "to_date('10/12/25', 'DD/MM/RRRR')", "46001"},
        FunctionCase{"toDateWithTime",
                     "to_char(to_date('10/12/2025 18:30', 'DD/MM/YYYY HH24:MI'), "
                     "'dd/mm/yyyy hh24:mi:ss')",
                     "10/12/2025 18:30:00"}),
    [](const auto& info) { return std::string(info.param.name); });

// Hostile arguments: Oracle's answer, never a crash or a value made up from garbage.
INSTANTIATE_TEST_SUITE_P(
    HostileArguments, OracleFunction,
    testing::Values(
        FunctionCase{"substrKeepsCharacterOutsideBasicPlane", "substr('\U0001D11Ex', 1, 1)",
                     "\U0001D11E"},
        FunctionCase{"substrCountsCharactersNotUnits", "substr('\U0001D11Ex', 2)", "x"},
        FunctionCase{"lpadKeepsCharacterOutsideBasicPlane", "lpad('\U0001D11E', 1)", "\U0001D11E"},
        FunctionCase{"lpadFillsWithCharacterOutsideBasicPlane", "lpad('x', 3, '\U0001D11E')",
                     "\U0001D11E\U0001D11Ex"},
        FunctionCase{"toCharFractionOnlyMask", "to_char(0.5, '.99')", " .50"},
        FunctionCase{"toCharZeroFractionOnlyMask", "to_char(0, '.99')", " .00"},
        FunctionCase{"toCharHugeValueFillsMask", "to_char(1e300, '999.99')", "#######"},
        FunctionCase{"toCharLargestInteger", "to_char(9223372036854775807)", "9223372036854775807"},
        FunctionCase{"concatLargestInteger", "'a' || 9223372036854775807", "a9223372036854775807"},
        FunctionCase{"concatSmallestInteger", "'a' || (-9223372036854775807 - 1)",
                     "a-9223372036854775808"},
        FunctionCase{"concatAccentsAndCode", "'Itaú' || ' - ' || to_char(341)", "Itaú - 341"},
        FunctionCase{"concatDecimalAsSessionWrites", "'x' || 2.5 || null", "x2,5"},
        FunctionCase{"concatOfEmptyTextsIsNull", "'' || null", "<null>"},
        FunctionCase{"concatInvalidUtf8Replaced", "'a' || cast(x'ff' as text)", "a\uFFFD"},
        FunctionCase{"lpadWidthCappedAtTextLimit", "length(lpad('x', 1000000000000))", "4000"},
        FunctionCase{"rpadWidthCappedAtTextLimit", "length(rpad('x', 1000000001))", "4000"},
        FunctionCase{"rpadFillCappedAtTextLimit", "length(rpad('x', 5000, 'ab'))", "4000"},
        FunctionCase{"rpadCapCountsBytes", "length(cast(rpad('\u00E9', 5000, '\u00E9') as blob))",
                     "4000"},
        FunctionCase{"truncToManyDecimalsKeepsValue", "trunc(1.5, 400)", "1.5"},
        FunctionCase{"truncToManyTensIsZero", "trunc(15, -400)", "0"},
        FunctionCase{"greatestOfOne", "greatest(7)", "7"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    const char* expression;
    const char* error; // the message's start
};

class OracleFunctionError : public testing::TestWithParam<ErrorCase> {
protected:
    MemoryDatabase database;
};

TEST_P(OracleFunctionError, FailsWithOracleText) {
    db::Query q("Data_Base");
    q.setSqlText(
        QStringLiteral("select %1 from dual").arg(QString::fromUtf8(GetParam().expression)));
    try {
        q.open();
        FAIL() << "expected a failure, got " << q.field(0).asString().toStdString();
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(GetParam().error)))
            << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, OracleFunctionError,
    testing::Values(
        ErrorCase{"greatestWithoutArguments", "greatest()", "ORA-00938"},
        ErrorCase{"leastWithoutArguments", "least()", "ORA-00938"},
        ErrorCase{"toCharInfinity", "to_char(9e999, '999.99')", "ORA-01426"},
        ErrorCase{"toCharMinusInfinity", "to_char(-9e999, '999.99')", "ORA-01426"},
        ErrorCase{"toCharOverflowedProduct", "to_char(1e308 * 10, 'FM999G999D99')", "ORA-01426"},
        ErrorCase{"toCharInfinityWithoutMask", "to_char(9e999)", "ORA-01426"},
        ErrorCase{"rpadInfiniteWidth", "rpad('x', 9e999, 'ab')", "ORA-01426"},
        ErrorCase{"toCharHugeDayNumber", "to_char(1e300, 'DD/MM/YYYY')", "ORA-01841"},
        ErrorCase{"toCharDayNumberPastYear9999", "to_char(2958466, 'DD/MM/YYYY')", "ORA-01841"},
        ErrorCase{"truncHugeDayNumber", "trunc(1e300, 'MM')", "ORA-01841"},
        ErrorCase{"toDateMaskWithoutDateField", "to_date('10:30', 'HH24:MI')", "ORA-01821"},
        ErrorCase{"toDateMaskOfLiteralOnly", "to_date('abc', '\"abc\"')", "ORA-01821"},
        ErrorCase{"modOfTexts", "mod('a', 'b')", "ORA-01722"},
        ErrorCase{"substrTextPosition", "substr('abc', 'x')", "ORA-01722"},
        ErrorCase{"substrTextLength", "substr('abc', 1, 'x')", "ORA-01722"},
        ErrorCase{"lpadTextWidth", "lpad('abc', 'x')", "ORA-01722"},
        ErrorCase{"truncDateToUnknownElement", "trunc(46001.75, 'XX')", "ORA-01898"},
        ErrorCase{"truncDateToWholeMask", "trunc(46001.75, 'DD/MM/YYYY')", "ORA-01898"},
        ErrorCase{"truncDateToSeconds", "trunc(46001.75, 'SS')", "ORA-01899"},
        ErrorCase{"roundDateToUnknownElement", "round(46001.75, 'XX')", "ORA-01898"},
        ErrorCase{"roundDatePastYear9999", "round(2958465, 'YYYY')", "ORA-01841"},
        ErrorCase{"toDateDayNotInMonth", "to_date('31/02/2025', 'DD/MM/YYYY')", "ORA-01839"},
        ErrorCase{"toDateMonthThirteen", "to_date('10/13/2025', 'DD/MM/YYYY')", "ORA-01843"},
        ErrorCase{"toDateTextLeftOver", "to_date('10/12/2025 x', 'DD/MM/YYYY')", "ORA-01830"},
        ErrorCase{"toDateLettersForDigits", "to_date('aa/12/2025', 'DD/MM/YYYY')", "ORA-01858"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OracleFunctionErrors, InvalidNumberFailsWithOracleText) {
    MemoryDatabase database;
    db::Query q("Data_Base");
    q.setSqlText("select to_number('abc') from dual");
    try {
        q.open();
        FAIL() << "expected a failure";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith("ORA-01722")) << e.message().toStdString();
    }
}

} // namespace
