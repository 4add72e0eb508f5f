#pragma once

#include "export/Table.h"

#include <memory>

namespace tableexport {

// Writes the sheets, in order, as one XLSX workbook: a bold header row of captions, frozen, with
// an auto-filter over the table; cells typed by their column (numbers for Integer and Money, Money
// shown "#,##0.00", dates shown "dd/mm/yyyy", text otherwise); each column as wide as its longest
// shown value. Every text is a string cell, without control characters and cut to a cell's
// length (see CellText.h). A sheet with more rows than a sheet holds continues on sheets named
// "<name> (2)", "<name> (3)" ..., each with the header row. The file is made beside `path` and
// renamed into place once complete; on failure, memory exhaustion included, nothing is left behind
// and an existing file is untouched; a target that checkOutputTarget refuses is never touched.
// Throws ExportError (a sheet name the format refuses, a file that cannot be written, not enough
// memory).
void writeXlsx(const QString& path, const QList<Sheet>& sheets);

// The same workbook written straight to `file` (a temporary its caller made and renames);
// failures name `target`. On failure `file` holds nothing of use and its caller removes it.
void writeXlsxFile(const QString& file, const QList<Sheet>& sheets, const QString& target);

// The rows a sheet holds, its header row included.
inline constexpr qsizetype MaxSheetRows = 1048576;

// A workbook written one row at a time in constant memory (each row goes to the file as it is
// written), for tables too large to hold: writeXlsx is this with the rows of a Sheet. Until
// close() the workbook is only being built; destroyed without close() it writes nothing.
// `sheetRows` (the header included) is the sheet limit, smaller only in tests.
class XlsxWorkbook {
public:
    XlsxWorkbook(const QString& file, const QString& target, qsizetype sheetRows = MaxSheetRows);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // A sheet of `columns` whose rows `rows` hands over in order. `progress` (may be empty) gets
    // the rows written so far after each one; when it returns false, WriteCancelled is thrown.
    void addSheet(const QString& name, const QList<Column>& columns, const RowFeed& rows,
                  const WriteProgress& progress = {});
    void addSheet(const Sheet& sheet);
    // A native column chart over the cells of `sheet`, added before it with addSheet(sheet), placed
    // under its table. Skipped for a sheet whose rows went on to further parts.
    void addColumnChart(const Sheet& sheet, const ColumnChart& chart);
    // Writes the workbook's file. Throws ExportError.
    void close();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tableexport
