#pragma once

#include "report/DataSource.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace report {

// A data source over rows held in memory, for tests, benchmarks and small lists. It counts its
// openings and closings so that callers can check who opened and closed it.
class MemoryDataSource : public DataSource {
public:
    MemoryDataSource() = default;
    explicit MemoryDataSource(QStringList fields, QList<QVariantList> rows = {});

    void setRows(QList<QVariantList> rows);
    void addRow(QVariantList row);
    int rowCount() const { return static_cast<int>(rows_.size()); }

    void open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    void first() override { current_ = 0; }
    void next() override;
    bool eof() const override { return !open_ || current_ >= rows_.size(); }
    QStringList fieldNames() const override { return fields_; }
    QVariant value(int field) const override;

    int openCount() const { return openCount_; }
    int closeCount() const { return closeCount_; }

private:
    QStringList fields_;
    QList<QVariantList> rows_;
    qsizetype current_ = 0;
    bool open_ = false;
    int openCount_ = 0;
    int closeCount_ = 0;
};

} // namespace report
