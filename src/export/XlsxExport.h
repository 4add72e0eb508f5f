#pragma once

#include "export/Table.h"

namespace tableexport {

// Writes the sheets, in order, as one XLSX workbook: a bold header row of captions, frozen, with
// an auto-filter over the table; cells typed by their column (numbers for Integer and Money, Money
// shown "#,##0.00", dates shown "dd/mm/yyyy", text otherwise); each column as wide as its longest
// shown value. The file is made beside `path` and renamed into place once complete; on failure
// nothing is left behind and an existing file is untouched. Throws ExportError (a sheet name the
// format refuses, more rows than a sheet holds, a file that cannot be written).
void writeXlsx(const QString& path, const QList<Sheet>& sheets);

} // namespace tableexport
