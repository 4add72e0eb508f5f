#pragma once

#include "export/Table.h"

namespace tableexport {

// The sheet as CSV for spreadsheet programs under a Brazilian locale: UTF-8 with a byte-order
// mark (without it those programs read the file as their legacy code page), ';' between fields,
// CRLF after each record, a decimal comma and no thousands separator, dates "dd/mm/yyyy", a field
// quoted when it holds ';', '"', CR or LF, with its quotes doubled (RFC 4180). The header row
// holds the captions. The sheet's name is not written.
QByteArray csvText(const Sheet& sheet);

// Writes csvText(sheet) to `path` through a temporary file beside it that replaces the target
// only once complete; on failure nothing is left behind and an existing file is untouched.
// Throws ExportError.
void writeCsv(const QString& path, const Sheet& sheet);

} // namespace tableexport
