#include "export/XlsxExport.h"

#include "export/CellText.h"
#include "export/ReplaceFile.h"

#include <QDate>
#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>

namespace tableexport {

namespace {

constexpr qsizetype MaxRows = 1048576; // the header row included
constexpr double MaxWidth = 60;

[[noreturn]] void fail(const QString& path, const QString& cause) {
    throw ExportError(
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, cause));
}

void check(lxw_error error, const QString& path) {
    if (error != LXW_NO_ERROR)
        fail(path, QString::fromUtf8(lxw_strerror(error)));
}

// Closes the workbook on every way out; closing is also what writes the file.
class Workbook {
public:
    explicit Workbook(const QByteArray& file)
        : workbook_(workbook_new(file.constData())) {}
    ~Workbook() {
        if (workbook_)
            workbook_close(workbook_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return workbook_; }
    lxw_error close() {
        lxw_workbook* workbook = workbook_;
        workbook_ = nullptr;
        return workbook_close(workbook);
    }

private:
    lxw_workbook* workbook_;
};

struct Formats {
    lxw_format* header;
    lxw_format* integer;
    lxw_format* date;
    lxw_format* money;
};

void writeSheet(lxw_workbook* workbook, const Sheet& sheet, const Formats& formats,
                const QString& path) {
    if (sheet.rows.size() + 1 > MaxRows)
        fail(path, QStringLiteral("a planilha \"%1\" tem mais linhas do que o formato comporta")
                       .arg(sheet.name));
    const QByteArray name = sheet.name.toUtf8();
    check(workbook_validate_sheet_name(workbook, name.constData()), path);
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, name.constData());
    if (!worksheet)
        fail(path, QStringLiteral("a planilha \"%1\" não pôde ser criada").arg(sheet.name));

    const auto columnCount = static_cast<lxw_col_t>(sheet.columns.size());
    QList<double> widths(sheet.columns.size(), 0);
    for (lxw_col_t c = 0; c < columnCount; ++c) {
        const QByteArray caption = sheet.columns[c].caption.toUtf8();
        check(worksheet_write_string(worksheet, 0, c, caption.constData(), formats.header), path);
        widths[c] = sheet.columns[c].caption.size() + 2; // room for the filter button
    }

    lxw_row_t r = 1;
    for (const QVariantList& row : sheet.rows) {
        for (lxw_col_t c = 0; c < columnCount; ++c) {
            const QVariant value = row.value(c);
            const ColumnType type = sheet.columns[c].type;
            if (detail::isEmptyCell(value))
                continue;
            widths[c] = std::max<double>(widths[c], detail::cellText(value, type, true).size());
            switch (type) {
            case ColumnType::Integer:
            case ColumnType::Money:
                check(worksheet_write_number(worksheet, r, c, value.toDouble(),
                                             type == ColumnType::Integer ? formats.integer
                                                                         : formats.money),
                      path);
                break;
            case ColumnType::Date:
                if (const QDate date = detail::cellDate(value); date.isValid()) {
                    lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0.0};
                    check(worksheet_write_datetime(worksheet, r, c, &when, formats.date), path);
                    break;
                }
                [[fallthrough]];
            case ColumnType::Text: {
                const QByteArray text = value.toString().toUtf8();
                check(worksheet_write_string(worksheet, r, c, text.constData(), nullptr), path);
                break;
            }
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

} // namespace

void writeXlsx(const QString& path, const QList<Sheet>& sheets) {
    writeThroughTemporary(path, [&](const QString& temporary) {
        Workbook workbook(QFile::encodeName(temporary));
        if (!workbook.get())
            fail(path, QStringLiteral("a pasta de trabalho não pôde ser criada"));
        lxw_workbook* book = workbook.get();
        Formats formats{workbook_add_format(book), workbook_add_format(book),
                        workbook_add_format(book), workbook_add_format(book)};
        format_set_bold(formats.header);
        format_set_num_format(formats.integer, "0");
        format_set_num_format(formats.date, "dd/mm/yyyy");
        format_set_num_format(formats.money, "#,##0.00");
        for (const Sheet& sheet : sheets)
            writeSheet(book, sheet, formats, path);
        check(workbook.close(), path);
    });
}

} // namespace tableexport
