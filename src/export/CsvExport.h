#pragma once

#include "export/Table.h"

namespace tableexport {

// The sheet as CSV for spreadsheet programs under a Brazilian locale: UTF-8 with a byte-order
// mark (without it those programs read the file as their legacy code page), ';' between fields,
// CRLF after each record, a decimal comma and no thousands separator, dates "dd/mm/yyyy", a field
// quoted when it holds ';', '"', CR or LF, with its quotes doubled (RFC 4180). The header row
// holds the captions. The sheet's name is not written. Texts lose their control characters and
// a text that a spreadsheet program would run as a formula gets a leading apostrophe
// (detail::withoutControlCharacters, detail::inertInSpreadsheet); numbers and dates are
// written as they are.
QByteArray csvText(const Sheet& sheet);

// Writes csvText(sheet) to `path` through a temporary file beside it that replaces the target
// only once complete; on failure nothing is left behind and an existing file is untouched. A
// target that checkOutputTarget refuses (a link, a device, a read-only file) is never touched.
// Throws ExportError with the system's reason.
void writeCsv(const QString& path, const Sheet& sheet);

// The same text written record by record to `file` (the temporary of `target`, emptied first),
// for tables too large to hold: the header of `columns`, then the rows `rows` hands over.
// `progress` (may be empty) gets the rows written so far; when it returns false WriteCancelled is
// thrown. Throws ExportError naming `target`, with the system's reason.
void writeCsvFile(const QString& file, const QList<Column>& columns, const RowFeed& rows,
                  const QString& target, const WriteProgress& progress = {});

} // namespace tableexport
