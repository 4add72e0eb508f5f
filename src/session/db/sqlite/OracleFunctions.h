#pragma once

#include <QString>
#include <optional>

struct sqlite3;

namespace db::sqlite {

// Registers on a connection the Oracle functions that the library's SQL uses, with Oracle's
// semantics: NVL, NVL2, DECODE, TRUNC (numbers and dates), TO_CHAR (numbers and dates with the
// masks below), TO_NUMBER, TO_DATE, SUBSTR (position 0 is 1), UPPER and LOWER on every letter
// (not ASCII only), GREATEST, LEAST, LPAD, RPAD, MOD. Also makes LIKE case-sensitive, as Oracle's.
//
// Dates are day numbers, so TO_CHAR tells dates from numbers by its mask: a mask with date
// elements (DD, MM, YYYY, YY, HH24, HH, MI, SS) formats a date. The session's NLS settings are
// those of the suite's Brazilian sessions: decimal comma and thousands dot for D and G and for
// numbers without a mask, dates as DD/MM/YYYY.
//
// Hostile arguments get the server's answer: texts count characters (one outside the basic plane
// is one), a returned text stops at 4,000 bytes, a text where a number is due fails with
// ORA-01722, a number that Oracle cannot hold (an infinity) with ORA-01426, a day number outside
// the years 1 to 9999 with ORA-01841. No C++ exception leaves a function: failures become the
// statement's error.
void registerOracleFunctions(sqlite3* db);

// The number mask subset: FM, 9, 0, ',', '.', G, D. Returns nullopt when the value does not fit,
// in which case Oracle prints '#' signs.
std::optional<QString> formatOracleNumber(double value, const QString& mask);

} // namespace db::sqlite
