#pragma once

#include "../Driver.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <libpq-fe.h>

namespace db::postgresql {

class PostgresStatement;

// What a statement does when the progress hook asks it to stop.
enum class StopPolicy {
    // It runs to its end: a statement that writes, whose stopping would undo its work.
    RunToEnd,
    // The server is asked to cancel it (a reader outside a transaction).
    Cancel,
    // It runs to its end and its rows are thrown away: a reader inside the host's transaction,
    // which a cancelled statement would abort.
    Discard,
};

// One session on a PostgreSQL server: the host's PGconn (never closed here) or one of its own.
// Only one statement at a time can have rows arriving from the server; when another statement
// needs the connection, the one streaming reads its remaining rows first (they stay with it).
class PostgresSession : public DriverConnection {
public:
    PostgresSession(PGconn* connection, bool owned);
    ~PostgresSession() override;
    PostgresSession(const PostgresSession&) = delete;
    PostgresSession& operator=(const PostgresSession&) = delete;

    std::unique_ptr<DriverStatement> prepare(const QString& sql) override;
    void* nativeHandle() const override { return connection_; }
    // The hook is called about every 10 ms while waiting for the server, and every `steps` rows
    // read.
    void setProgressHook(ProgressHook hook, int steps) override;

    PGconn* handle() const { return connection_; }

    // Makes the connection free for `statement`: refused while the hook runs, and the statement
    // whose rows are still arriving reads them first.
    void claim(const PostgresStatement* statement);
    void streamingStarted(PostgresStatement* statement) { streaming_ = statement; }
    void streamingEnded(const PostgresStatement* statement);

    // Starts a statement that may be stopped by the hook as `policy` says.
    void beginRun(StopPolicy policy);
    // True once the hook has asked the running statement to stop, unless it runs to its end.
    bool stopRequested() const { return stopped_ && policy_ != StopPolicy::RunToEnd; }
    // The next result of what was sent (nullptr when there is none left), calling the hook while
    // waiting. A lost connection gives the result libpq makes of it, or throws.
    PGresult* waitResult();
    // Called after each row read; asks the hook every `steps` rows.
    void rowRead();

    // Runs a command of the driver's own (transaction control), which the hook never stops.
    void command(const char* sql);
    // A DatabaseError with the server's text for a failed result (freed here) or the session.
    [[noreturn]] void fail(PGresult* result);
    QString errorText(const PGresult* result) const;

    // The type dates are bound as: orafce's oracle.date when the database has it, else timestamp.
    Oid dateType();
    QByteArray dateStyle() const;

private:
    void askHook();

    PGconn* connection_;
    bool owned_;
    ProgressHook hook_;
    int steps_ = 1;
    int rowsSinceHook_ = 0;
    QElapsedTimer sinceHook_;
    bool inHook_ = false;
    bool stopped_ = false;
    StopPolicy policy_ = StopPolicy::RunToEnd;
    PostgresStatement* streaming_ = nullptr;
    Oid dateType_ = 0;
};

} // namespace db::postgresql
