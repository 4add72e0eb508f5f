#pragma once

#include "export/Table.h"

namespace tableexport {

// Writes the sheets, in order, as one XLSX workbook: a bold header row of captions, frozen, with
// an auto-filter over the table; cells typed by their column (numbers for Integer and Money, Money
// shown "#,##0.00", dates shown "dd/mm/yyyy", text otherwise); each column as wide as its longest
// shown value. Every text is a string cell, without control characters and cut to a cell's
// length (see CellText.h). The file is made beside `path` and renamed into place once complete;
// on failure, memory exhaustion included, nothing is left behind and an existing file is
// untouched; a target that checkOutputTarget refuses is never touched. Throws ExportError (a sheet
// name the format refuses, more rows than a sheet holds, a file that cannot be written, not
// enough memory).
void writeXlsx(const QString& path, const QList<Sheet>& sheets);

// The same workbook written straight to `file` (a temporary its caller made and renames);
// failures name `target`. On failure `file` holds nothing of use and its caller removes it.
void writeXlsxFile(const QString& file, const QList<Sheet>& sheets, const QString& target);

} // namespace tableexport
