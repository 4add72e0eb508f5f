#include "export/XlsxExport.h"

#include "export/CellText.h"
#include "export/OutputFile.h"
#include "export/ReplaceFile.h"

#include <QDate>
#include <QFile>

#include <sys/mman.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

namespace tableexport {

namespace {

constexpr qsizetype MaxRows = 1048576; // the header row included
constexpr double MaxWidth = 60;
// Memory that must be free before a row is handed to the writer, beyond four times its text, and
// before the workbook is closed (its parts are written and zipped then).
constexpr size_t RowReserve = size_t{1} << 20;
constexpr size_t CloseReserve = size_t{16} << 20;

[[noreturn]] void fail(const QString& path, const QString& cause) {
    throw ExportError(writeFailure(path, cause));
}

void check(lxw_error error, const QString& path) {
    if (error == LXW_ERROR_MEMORY_MALLOC_FAILED)
        fail(path, systemReason(ENOMEM));
    if (error != LXW_NO_ERROR)
        fail(path, QString::fromUtf8(lxw_strerror(error)));
}

// libxlsxwriter does not survive an allocation that fails inside its cell calls: it stores the
// null cell it got and crashes on it later. So the memory is looked for first, and a row is handed
// over only while the system still grants several times what the row needs.
void requireMemory(size_t bytes, const QString& path) {
    void* block =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        fail(path, systemReason(ENOMEM));
    ::munmap(block, bytes);
}

template <typename T> T* created(T* object, const QString& path) {
    if (object == nullptr)
        fail(path, systemReason(ENOMEM));
    return object;
}

// Frees the workbook without writing anything on every way out but close(), which writes it.
class Workbook {
public:
    explicit Workbook(const QByteArray& file)
        : workbook_(workbook_new(file.constData())) {}
    ~Workbook() {
        if (workbook_)
            lxw_workbook_free(workbook_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return workbook_; }
    lxw_error close() { return workbook_close(std::exchange(workbook_, nullptr)); }

private:
    lxw_workbook* workbook_;
};

struct Formats {
    lxw_format* header;
    lxw_format* integer;
    lxw_format* date;
    lxw_format* money;
};

// A text as a sheet cell holds it (see CellText.h).
QByteArray cellString(const QString& text) {
    return detail::cutToCellLength(detail::withoutControlCharacters(text)).toUtf8();
}

size_t rowTextBytes(const QVariantList& row) {
    size_t bytes = 0;
    for (const QVariant& value : row) {
        if (value.typeId() == QMetaType::QString)
            bytes += static_cast<size_t>(value.toString().size()) * 3;
    }
    return bytes;
}

void writeSheet(lxw_workbook* workbook, const Sheet& sheet, const Formats& formats,
                const QString& path) {
    if (sheet.rows.size() + 1 > MaxRows)
        fail(path, QStringLiteral("a planilha \"%1\" tem mais linhas do que o formato comporta")
                       .arg(sheet.name));
    const QByteArray name = sheet.name.toUtf8();
    check(workbook_validate_sheet_name(workbook, name.constData()), path);
    requireMemory(RowReserve, path);
    lxw_worksheet* worksheet = created(workbook_add_worksheet(workbook, name.constData()), path);

    const auto columnCount = static_cast<lxw_col_t>(sheet.columns.size());
    QList<double> widths(sheet.columns.size(), 0);
    for (lxw_col_t c = 0; c < columnCount; ++c) {
        const QByteArray caption = cellString(sheet.columns[c].caption);
        check(worksheet_write_string(worksheet, 0, c, caption.constData(), formats.header), path);
        widths[c] = sheet.columns[c].caption.size() + 2; // room for the filter button
    }

    lxw_row_t r = 1;
    for (const QVariantList& row : sheet.rows) {
        requireMemory(RowReserve + 4 * rowTextBytes(row), path);
        for (lxw_col_t c = 0; c < columnCount; ++c) {
            const QVariant value = row.value(c);
            const ColumnType type = sheet.columns[c].type;
            if (detail::isEmptyCell(value))
                continue;
            if (detail::isTextCell(value, type)) {
                // Every text is a string cell, which a spreadsheet shows and never evaluates.
                const QByteArray text = cellString(detail::cellText(value, type, true));
                widths[c] = std::max<double>(widths[c], QString::fromUtf8(text).size());
                check(worksheet_write_string(worksheet, r, c, text.constData(), nullptr), path);
                continue;
            }
            widths[c] = std::max<double>(widths[c], detail::cellText(value, type, true).size());
            if (type == ColumnType::Date) {
                const QDate date = detail::cellDate(value);
                lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0.0};
                check(worksheet_write_datetime(worksheet, r, c, &when, formats.date), path);
            } else {
                check(worksheet_write_number(worksheet, r, c, value.toDouble(),
                                             type == ColumnType::Integer ? formats.integer
                                                                         : formats.money),
                      path);
            }
        }
        ++r;
    }

    for (lxw_col_t c = 0; c < columnCount; ++c)
        check(worksheet_set_column(worksheet, c, c, std::min(widths[c] + 1, MaxWidth), nullptr),
              path);
    if (columnCount > 0) {
        worksheet_freeze_panes(worksheet, 1, 0);
        check(worksheet_autofilter(worksheet, 0, 0, static_cast<lxw_row_t>(sheet.rows.size()),
                                   columnCount - 1),
              path);
    }
}

void fillWorkbook(lxw_workbook* book, const QList<Sheet>& sheets, const QString& path) {
    Formats formats{
        created(workbook_add_format(book), path), created(workbook_add_format(book), path),
        created(workbook_add_format(book), path), created(workbook_add_format(book), path)};
    format_set_bold(formats.header);
    format_set_num_format(formats.integer, "0");
    format_set_num_format(formats.date, "dd/mm/yyyy");
    format_set_num_format(formats.money, "#,##0.00");
    for (const Sheet& sheet : sheets)
        writeSheet(book, sheet, formats, path);
}

} // namespace

void writeXlsxFile(const QString& file, const QList<Sheet>& sheets, const QString& target) {
    try {
        requireMemory(RowReserve, target);
        Workbook workbook(QFile::encodeName(file));
        fillWorkbook(created(workbook.get(), target), sheets, target);
        requireMemory(CloseReserve, target);
        errno = 0;
        const lxw_error closed = workbook.close();
        const int reason = errno;
        if (closed != LXW_NO_ERROR && reason != 0 && closed != LXW_ERROR_MEMORY_MALLOC_FAILED) {
            // The writer's own text says which step failed; the system's says why.
            fail(target, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(lxw_strerror(closed)),
                                                       systemReason(reason)));
        }
        check(closed, target);
    } catch (const std::bad_alloc&) {
        fail(target, systemReason(ENOMEM));
    }
}

void writeXlsx(const QString& path, const QList<Sheet>& sheets) {
    writeThroughTemporary(
        path, [&](const QString& temporary) { writeXlsxFile(temporary, sheets, path); });
}

} // namespace tableexport
