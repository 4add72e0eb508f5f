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

// A sheet's name, and the names of the sheets it continues on: "Títulos (2)" ...
QString partName(const QString& name, int part) {
    return part == 1 ? name : QStringLiteral("%1 (%2)").arg(name).arg(part);
}

} // namespace

// Outside the unnamed namespace: XlsxWorkbook::State holds them.
// Frees the workbook without writing anything on every way out but close(), which writes it.
class Workbook {
public:
    explicit Workbook(const QString& file)
        : workbook_(open(QFile::encodeName(file))) {}
    ~Workbook() {
        if (workbook_)
            lxw_workbook_free(workbook_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return workbook_; }
    lxw_error close() { return workbook_close(std::exchange(workbook_, nullptr)); }

private:
    // Constant memory: each row goes to the sheet's temporary file once the next one starts, so
    // a sheet of a million rows holds one row in memory (its texts are written in the cells).
    static lxw_workbook* open(const QByteArray& file) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        return workbook_new_opt(file.constData(), &options);
    }

    lxw_workbook* workbook_;
};

struct Formats {
    lxw_format* header;
    lxw_format* integer;
    lxw_format* date;
    lxw_format* money;
};

struct XlsxWorkbook::State {
    State(const QString& file, const QString& target, qsizetype sheetRows)
        : target(target)
        , sheetRows(sheetRows)
        , workbook(file) {}

    QString target;
    qsizetype sheetRows;
    Workbook workbook;
    Formats formats{};

    lxw_worksheet* beginPart(const QString& name, const QList<Column>& columns,
                             QList<double>& widths);
    void endPart(lxw_worksheet* worksheet, const QList<double>& widths, lxw_row_t rows);
    void writeRow(lxw_worksheet* worksheet, lxw_row_t r, const QList<Column>& columns,
                  const QVariantList& row, QList<double>& widths);
    void addChart(const Sheet& sheet, const ColumnChart& c);
};

void XlsxWorkbook::State::addChart(const Sheet& sheet, const ColumnChart& c) {
    const QByteArray name = sheet.name.toUtf8();
    lxw_worksheet* worksheet = workbook_get_worksheet_by_name(workbook.get(), name.constData());
    if (worksheet == nullptr)
        return; // a sheet too long for one part: its rows are split, the chart would lie
    requireMemory(RowReserve, target);
    lxw_chart* chart = created(workbook_add_chart(workbook.get(), LXW_CHART_COLUMN), target);
    for (const qsizetype r : c.seriesRows) {
        lxw_chart_series* series = created(chart_add_series(chart, nullptr, nullptr), target);
        const auto row = lxw_row_t(r + 1);
        chart_series_set_categories(series, name.constData(), 0, lxw_col_t(c.firstColumn), 0,
                                    lxw_col_t(c.lastColumn));
        chart_series_set_values(series, name.constData(), row, lxw_col_t(c.firstColumn), row,
                                lxw_col_t(c.lastColumn));
        chart_series_set_name_range(series, name.constData(), row, lxw_col_t(c.nameColumn));
    }
    const QByteArray title = c.title.toUtf8();
    chart_title_set_name(chart, title.constData());
    lxw_chart_options options{};
    options.x_scale = 1.6;
    options.y_scale = 1.4;
    check(
        worksheet_insert_chart_opt(worksheet, lxw_row_t(sheet.rows.size() + 2), 0, chart, &options),
        target);
}

lxw_worksheet* XlsxWorkbook::State::beginPart(const QString& name, const QList<Column>& columns,
                                              QList<double>& widths) {
    const QByteArray utf8 = name.toUtf8();
    check(workbook_validate_sheet_name(workbook.get(), utf8.constData()), target);
    requireMemory(RowReserve, target);
    lxw_worksheet* worksheet =
        created(workbook_add_worksheet(workbook.get(), utf8.constData()), target);
    widths = QList<double>(columns.size(), 0);
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QByteArray caption = cellString(columns[c].caption);
        check(
            worksheet_write_string(worksheet, 0, lxw_col_t(c), caption.constData(), formats.header),
            target);
        widths[c] = columns[c].caption.size() + 2; // room for the filter button
    }
    return worksheet;
}

void XlsxWorkbook::State::writeRow(lxw_worksheet* worksheet, lxw_row_t r,
                                   const QList<Column>& columns, const QVariantList& row,
                                   QList<double>& widths) {
    requireMemory(RowReserve + 4 * rowTextBytes(row), target);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const auto c = lxw_col_t(i);
        const QVariant value = row.value(i);
        const ColumnType type = columns[i].type;
        if (detail::isEmptyCell(value))
            continue;
        if (detail::isTextCell(value, type)) {
            // Every text is a string cell, which a spreadsheet shows and never evaluates.
            const QByteArray text = cellString(detail::cellText(value, type, true));
            widths[i] = std::max<double>(widths[i], QString::fromUtf8(text).size());
            check(worksheet_write_string(worksheet, r, c, text.constData(), nullptr), target);
            continue;
        }
        widths[i] = std::max<double>(widths[i], detail::cellText(value, type, true).size());
        if (type == ColumnType::Date) {
            const QDate date = detail::cellDate(value);
            lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0.0};
            check(worksheet_write_datetime(worksheet, r, c, &when, formats.date), target);
        } else {
            check(worksheet_write_number(worksheet, r, c, value.toDouble(),
                                         type == ColumnType::Integer ? formats.integer
                                                                     : formats.money),
                  target);
        }
    }
}

void XlsxWorkbook::State::endPart(lxw_worksheet* worksheet, const QList<double>& widths,
                                  lxw_row_t rows) {
    const auto columnCount = lxw_col_t(widths.size());
    for (lxw_col_t c = 0; c < columnCount; ++c)
        check(worksheet_set_column(worksheet, c, c, std::min(widths[c] + 1, MaxWidth), nullptr),
              target);
    if (columnCount > 0) {
        worksheet_freeze_panes(worksheet, 1, 0);
        check(worksheet_autofilter(worksheet, 0, 0, rows, columnCount - 1), target);
    }
}

XlsxWorkbook::XlsxWorkbook(const QString& file, const QString& target, qsizetype sheetRows) {
    try {
        requireMemory(RowReserve, target);
        state_ = std::make_unique<State>(file, target, std::max<qsizetype>(sheetRows, 2));
        lxw_workbook* book = created(state_->workbook.get(), target);
        Formats& formats = state_->formats;
        formats = {
            created(workbook_add_format(book), target), created(workbook_add_format(book), target),
            created(workbook_add_format(book), target), created(workbook_add_format(book), target)};
        format_set_bold(formats.header);
        format_set_num_format(formats.integer, "0");
        format_set_num_format(formats.date, "dd/mm/yyyy");
        format_set_num_format(formats.money, "#,##0.00");
    } catch (const std::bad_alloc&) {
        fail(target, systemReason(ENOMEM));
    }
}

XlsxWorkbook::~XlsxWorkbook() = default;

void XlsxWorkbook::addSheet(const QString& name, const QList<Column>& columns, const RowFeed& rows,
                            const WriteProgress& progress) {
    State& s = *state_;
    try {
        QList<double> widths;
        int part = 1;
        lxw_worksheet* worksheet = s.beginPart(name, columns, widths);
        lxw_row_t r = 0; // the last row written on this sheet
        qint64 written = 0;
        QVariantList row;
        while (rows(row)) {
            if (qsizetype(r) + 1 >= s.sheetRows) {
                s.endPart(worksheet, widths, r);
                worksheet = s.beginPart(partName(name, ++part), columns, widths);
                r = 0;
            }
            s.writeRow(worksheet, ++r, columns, row, widths);
            if (progress && !progress(++written))
                throw WriteCancelled();
        }
        s.endPart(worksheet, widths, r);
    } catch (const std::bad_alloc&) {
        fail(s.target, systemReason(ENOMEM));
    }
}

void XlsxWorkbook::addSheet(const Sheet& sheet) {
    qsizetype next = 0;
    addSheet(sheet.name, sheet.columns, [&](QVariantList& row) {
        if (next >= sheet.rows.size())
            return false;
        row = sheet.rows.at(next++);
        return true;
    });
}

void XlsxWorkbook::addColumnChart(const Sheet& sheet, const ColumnChart& chart) {
    if (chart.seriesRows.isEmpty() || sheet.rows.size() + 1 >= state_->sheetRows)
        return;
    try {
        state_->addChart(sheet, chart);
    } catch (const std::bad_alloc&) {
        fail(state_->target, systemReason(ENOMEM));
    }
}

void XlsxWorkbook::close() {
    State& s = *state_;
    try {
        requireMemory(CloseReserve, s.target);
        errno = 0;
        const lxw_error closed = s.workbook.close();
        const int reason = errno;
        if (closed != LXW_NO_ERROR && reason != 0 && closed != LXW_ERROR_MEMORY_MALLOC_FAILED) {
            // The writer's own text says which step failed; the system's says why.
            fail(s.target, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(lxw_strerror(closed)),
                                                         systemReason(reason)));
        }
        check(closed, s.target);
    } catch (const std::bad_alloc&) {
        fail(s.target, systemReason(ENOMEM));
    }
}

void writeXlsxFile(const QString& file, const QList<Sheet>& sheets, const QString& target) {
    XlsxWorkbook workbook(file, target);
    for (const Sheet& sheet : sheets)
        workbook.addSheet(sheet);
    workbook.close();
}

void writeXlsx(const QString& path, const QList<Sheet>& sheets) {
    writeThroughTemporary(
        path, [&](const QString& temporary) { writeXlsxFile(temporary, sheets, path); });
}

} // namespace tableexport
