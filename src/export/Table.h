#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>

namespace tableexport {

// How a column's cells are written. Values are read from the row's QVariant: text from anything
// convertible to a string, numbers from anything convertible to a double, dates from QDate or
// QDateTime (the time is dropped). A null or invalid value is an empty cell in every type.
enum class ColumnType {
    Text,
    Integer, // codes and keys: a whole number, no separators
    Date,    // "dd/mm/yyyy"
    Money,   // two decimals, thousands separators in a spreadsheet
};

struct Column {
    QString caption;
    ColumnType type = ColumnType::Text;
};

// A native column chart over cells of its own sheet, placed under the table: one series per listed
// row (an index into the sheet's rows), its values in columns firstColumn..lastColumn of that row,
// named by the row's cell in nameColumn; the categories are those columns' captions.
struct ColumnChart {
    QString title;
    int firstColumn = 0;
    int lastColumn = 0;
    int nameColumn = 0;
    QList<qsizetype> seriesRows;
};

// One sheet: a header row of captions, then the rows in order. Every row has one value per column.
struct Sheet {
    QString name;
    QList<Column> columns;
    QList<QVariantList> rows;
};

// Rows handed over one at a time, in order: fills `row` and returns false after the last. Lets a
// writer take a table too large to hold in memory.
using RowFeed = std::function<bool(QVariantList& row)>;

// Called with the count of rows written so far; returning false stops the writing, which then
// throws WriteCancelled (its file is not put in place).
using WriteProgress = std::function<bool(qint64 rows)>;

struct WriteCancelled {};

// A table that cannot be written: a file or folder that cannot be created or renamed into place,
// a sheet the format cannot hold. The message names the file and the cause.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace tableexport
