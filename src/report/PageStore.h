#pragma once

#include "report/DisplayList.h"
#include "report/ReportError.h"

#include <QTemporaryFile>

#include <vector>

namespace report {

// The pages' temporary file could not be made, written or read: `cause` is the system's reason.
class PageStoreError : public ReportError {
public:
    PageStoreError(const QString& file, const QString& cause)
        : ReportError(QStringLiteral("Cannot keep the pages in the temporary file \"%1\": %2")
                          .arg(file, cause))
        , cause_(cause) {}

    const QString& cause() const { return cause_; }

private:
    QString cause_;
};

// Finished pages kept in a temporary file and read back when asked for, so that a document's
// memory does not grow with its pages: only the offsets stay in memory. The file is private to
// the process and goes with the store.
//
// A page is stored as it is held: its primitives and its text pool, byte for byte, so reading one
// back costs one read of a few tens of kilobytes.
class PageStore {
public:
    PageStore() = default;
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    int count() const { return static_cast<int>(offsets_.size()); }
    // Throws PageStoreError when the temporary file cannot be made or written (a full disk).
    void append(const Page& page);
    // Page `index` (0-based) read back. Throws PageStoreError when the file cannot be read.
    Page read(int index) const;

    size_t memoryBytes() const { return offsets_.capacity() * sizeof(qint64); }
    qint64 fileBytes() const { return end_; }

private:
    [[noreturn]] void fail() const;

    std::vector<qint64> offsets_;
    qint64 end_ = 0;
    mutable QTemporaryFile file_;
};

} // namespace report
