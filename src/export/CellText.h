#pragma once

#include "export/Table.h"

namespace tableexport::detail {

// A cell's value as text the way a Brazilian reader writes it: "1234,56" (`thousands` adds
// "1.234,56"), "dd/mm/yyyy", whole numbers without separators. Empty for a null value.
QString cellText(const QVariant& value, ColumnType type, bool thousands);

// The date of a Date cell, or an invalid date when the value holds none.
QDate cellDate(const QVariant& value);

bool isEmptyCell(const QVariant& value);

} // namespace tableexport::detail
