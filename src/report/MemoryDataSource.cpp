/*
 * Serves rows held in memory through a cursor: open puts it on the first row, next advances it,
 * and value reads one column of the current row.
 */
#include "report/MemoryDataSource.h"

namespace report {

MemoryDataSource::MemoryDataSource(QStringList fields, QList<QVariantList> rows)
    : fields_(std::move(fields))
    , rows_(std::move(rows)) {}

void MemoryDataSource::setRows(QList<QVariantList> rows) {
    rows_ = std::move(rows);
    current_ = 0;
}

void MemoryDataSource::addRow(QVariantList row) {
    rows_.append(std::move(row));
}

void MemoryDataSource::open() {
    // Opening again without a close neither rewinds the cursor nor raises the count.
    if (open_)
        return;
    open_ = true;
    current_ = 0;
    ++openCount_;
}

void MemoryDataSource::close() {
    if (!open_)
        return;
    open_ = false;
    ++closeCount_;
}

void MemoryDataSource::next() {
    if (current_ < rows_.size())
        ++current_;
}

QVariant MemoryDataSource::value(int field) const {
    if (eof())
        return {};
    const QVariantList& row = rows_.at(current_);
    // A row may be shorter than the field list; its absent columns read as null.
    return field >= 0 && field < row.size() ? row.at(field) : QVariant();
}

} // namespace report
