#pragma once

#include "../Driver.h"
#include "PostgresDialect.h"

#include <QByteArray>
#include <deque>
#include <libpq-fe.h>
#include <optional>
#include <vector>

namespace db::postgresql {

class PostgresSession;

// An Oracle text prepared on the server (PQprepare), parameters bound there as text, never written
// into the statement. The server infers each parameter's type from where it stands; when it
// cannot, the statement is prepared again with the types the parameters were set as. Dates are
// always declared as dates, and a number the server would take for a text as a number. Rows arrive
// one at a time (single-row mode), so a long result is never held whole, unless another statement
// needs the connection while it is read: the rest is then read ahead and kept as values. An
// anonymous block's statements run in one transaction (a savepoint inside the host's), all or
// nothing.
class PostgresStatement : public DriverStatement {
public:
    PostgresStatement(PostgresSession& session, const QString& sql);
    ~PostgresStatement() override;

    void execute(const Params& params) override;
    bool hasRow() const override { return row_ != nullptr || kept_.has_value(); }
    void next() override;
    int columnCount() const override { return static_cast<int>(names_.size()); }
    QString columnName(int column) const override { return names_.at(column); }
    QVariant columnValue(int column) const override;
    void reset() override;

    // Reads the rows still arriving, so that another statement can use the connection.
    void drain();

private:
    struct Part {
        TranslatedStatement text;
        QByteArray name; // of the prepared statement on the server; empty until prepared
        std::vector<Oid> types;
        bool typed = false; // parameters declared with their own types
        // Number parameters the server took for texts (a parameter standing alone in the select
        // list), declared with their own types; 0 for the others.
        std::vector<Oid> numbers;
        bool numbersAsked = false;
    };

    // A row read ahead while another statement needed the connection, copied out of its
    // PGresult, which carries the whole result's description and a block of at least 2 KB: kept
    // that way, the titles of a 100,000-title report made its run peak at 673 MiB, against 125
    // MiB as values. Each value is followed by a NUL, as libpq gives it; starts has one more
    // entry, the end of the last value.
    struct KeptRow {
        QByteArray values;
        std::vector<int> starts;
        std::vector<bool> nulls;
    };
    static KeptRow keep(const PGresult* row);

    void prepare(Part& part, const Params& params);
    bool declareNumbers(Part& part, const Params& params);
    void send(Part& part, const Params& params);
    void runBlock(const Params& params);
    void runToEnd();
    void fetch();
    void finish(bool keepRows);
    void describe(const PGresult* result);
    void deallocate(Part& part);

    PostgresSession& session_;
    std::vector<Part> parts_;
    bool reader_ = false;
    PGresult* row_ = nullptr;     // the current row as it arrived, or
    std::optional<KeptRow> kept_; // the current row, read ahead
    bool streaming_ = false;
    std::deque<KeptRow> buffered_;
    std::optional<QString> pendingError_;
    bool pendingCancel_ = false;
    bool described_ = false;
    QStringList names_;
    std::vector<Oid> types_;
    QByteArray dateStyle_;
};

} // namespace db::postgresql
