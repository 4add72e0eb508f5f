#pragma once

#include <QList>
#include <QTemporaryFile>
#include <QVariant>

#include <QDataStream>

namespace tableexport {

// Rows kept in a temporary file rather than in memory: appended once, in order, then read back
// in the same order as often as needed. A table of a million rows goes through it in the memory
// of one row, so that a writer may look at every row before it writes the first (to type its
// columns) without the rows being held.
//
// Values keep their type: numbers, dates, date-times, texts and booleans are stored in a compact
// form; anything else as QDataStream writes it. A null or invalid value comes back invalid.
class RowSpool {
public:
    RowSpool() = default;
    RowSpool(const RowSpool&) = delete;
    RowSpool& operator=(const RowSpool&) = delete;

    // Throws ExportError (with the system's reason) when the temporary file cannot be written.
    void append(const QVariantList& row);
    qint64 rowCount() const { return rows_; }

    // Reads the rows from the first; next() fills `row` and returns false after the last.
    // Throws ExportError when the file cannot be read.
    class Reader {
    public:
        explicit Reader(const RowSpool& spool);
        bool next(QVariantList& row);

    private:
        const RowSpool& spool_;
        QDataStream in_;
        qint64 read_ = 0;
    };

private:
    [[noreturn]] void fail() const;

    mutable QTemporaryFile file_;
    QDataStream out_;
    qint64 rows_ = 0;
};

} // namespace tableexport
