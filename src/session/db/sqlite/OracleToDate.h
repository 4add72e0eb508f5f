#pragma once

#include "OracleDateUnits.h"

#include <QString>
#include <optional>

namespace db::sqlite {

// TO_DATE's reading of text by an Oracle date mask: DD, MM, YYYY, YY, RRRR, RR, HH24, HH (read as
// HH24), MI, SS, FM, quoted literals and punctuation (which matches any punctuation, as on the
// server). A field the mask leaves out is filled as the server fills it: the current year and
// month, day 1, midnight. RR reads a two-digit year into the century that puts it nearest the
// current year (00-49 into this century and 50-99 into the last while the current year ends in
// 00-49; 00-49 into the next and 50-99 into this one otherwise); YY reads it into this century.
// Empty with Oracle's message in error when the text does not fit the mask.
std::optional<Moment> readOracleDate(const QString& text, const QString& mask, const QDate& today,
                                     const char** error);

} // namespace db::sqlite
