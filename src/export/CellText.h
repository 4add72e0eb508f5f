#pragma once

#include "export/Table.h"

namespace tableexport::detail {

// A cell's value as text the way a Brazilian reader writes it: "1234,56" (`thousands` adds
// "1.234,56"), "dd/mm/yyyy", whole numbers without separators. Empty for a null value.
QString cellText(const QVariant& value, ColumnType type, bool thousands);

// The date of a Date cell, or an invalid date when the value holds none.
QDate cellDate(const QVariant& value);

bool isEmptyCell(const QVariant& value);

// Whether the cell is written as text: a Text column, or a Date column whose value is no date.
bool isTextCell(const QVariant& value, ColumnType type);

// A text as both formats write it: control characters other than tab, line feed and carriage
// return (NUL included) become U+FFFD. They mean nothing in a report cell, a sheet cannot hold
// them (a NUL even ends the text there), and a visible mark shows the data held something odd
// where dropping it would hide that.
QString withoutControlCharacters(const QString& text);

// A sheet cell holds at most this many characters.
inline constexpr qsizetype MaxCellLength = 32767;

// The text cut so that it fits a sheet cell, ending in "[…]" when it was cut.
QString cutToCellLength(const QString& text);

// A text cell of a CSV file as a spreadsheet program may open it: a text that starts with "=",
// "+", "-", "@", a tab or a carriage return would be read as a formula, so it gets a leading
// apostrophe, which those programs take as "text follows" and do not show.
QString inertInSpreadsheet(const QString& text);

} // namespace tableexport::detail
