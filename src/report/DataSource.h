#pragma once

#include <QStringList>
#include <QVariant>

namespace report {

// A forward-only row source that feeds a report (its "data pipeline").
//
// Contract: open() makes the rows available and does nothing when the source is already open
// (a band event may have opened and prepared it); first() moves to the first row; next() to the
// following one; eof() is true once past the last row (at once for an empty source). fieldNames()
// and value() are valid while open; value(i) reads column i of the current row and may only be
// called while !eof(). Field names compare case-insensitively.
class DataSource {
public:
    virtual ~DataSource() = default;

    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual QVariant value(int field) const = 0;

    // Index of the named column in fieldNames(), case-insensitively; -1 when absent.
    int indexOf(const QString& name) const {
        const QStringList names = fieldNames();
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
};

} // namespace report
