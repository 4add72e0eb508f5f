#pragma once

#include "../Param.h"

#include <QByteArray>
#include <QVariant>
#include <libpq-fe.h>

namespace db::postgresql {

// Values travel as text both ways; these are the conversions.

// The built-in types the driver reads or declares (their numbers never change).
namespace type {
constexpr Oid Bool = 16;
constexpr Oid Bytea = 17;
constexpr Oid Int8 = 20;
constexpr Oid Int2 = 21;
constexpr Oid Int4 = 23;
constexpr Oid Text = 25;
constexpr Oid Oid_ = 26;
constexpr Oid Float4 = 700;
constexpr Oid Float8 = 701;
constexpr Oid Date = 1082;
constexpr Oid Timestamp = 1114;
constexpr Oid TimestampTz = 1184;
constexpr Oid Numeric = 1700;
constexpr Oid Void = 2278;
} // namespace type

// The text of a parameter's value as the server reads it; a null array for NULL (an empty text is
// NULL already, see Param::setText).
QByteArray parameterText(const Param* param);

// The type a parameter is declared as when the server cannot tell it from where it stands:
// numbers as numeric, integers as bigint, dates as `dateType`, texts as text.
Oid declaredType(const Param* param, Oid dateType);

// A column value from its text: integers as qlonglong, numbers as double, dates and timestamps as
// QDateTime in local time (without a zone, as stored; a time zone's value is shown in local time),
// bytea as QByteArray, void as NULL, anything else as QString. `dateStyle` is the session's
// DateStyle setting, which decides how dates are written.
QVariant columnValue(Oid type, const char* text, int length, const QByteArray& dateStyle);

} // namespace db::postgresql
