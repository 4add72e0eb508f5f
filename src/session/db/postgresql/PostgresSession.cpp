/*
 * Shares one libpq connection among the statements prepared on it, of which one at a time may be
 * streaming rows. Claiming the connection drains another statement's stream; beginRun then resets
 * the state of a run, and both waiting for results and reading rows give the progress hook its
 * turns. A hook that declines marks the run as stopped and, under the Cancel policy, asks the
 * server to cancel it. Server failures leave as DatabaseError.
 */
#include "PostgresSession.h"

#include "../DatabaseError.h"
#include "PostgresStatement.h"
#include "PostgresValues.h"

#include <poll.h>

namespace db::postgresql {

namespace {
// Both the longest single wait on the socket and the least time between two hook calls while
// waiting.
constexpr int kPollMs = 10;
}

PostgresSession::PostgresSession(PGconn* connection, bool owned)
    : connection_(connection)
    , owned_(owned) {
    sinceHook_.start();
}

PostgresSession::~PostgresSession() {
    // A connection that is not owned stays open for whoever handed it over.
    if (owned_) {
        PQfinish(connection_);
    }
}

std::unique_ptr<DriverStatement> PostgresSession::prepare(const QString& sql) {
    claim(nullptr);
    return std::make_unique<PostgresStatement>(*this, sql);
}

void PostgresSession::setProgressHook(ProgressHook hook, int steps) {
    hook_ = std::move(hook);
    // A count of zero or less becomes 1, which asks the hook at each row.
    steps_ = std::max(steps, 1);
    stopped_ = false;
}

// A null statement matches no stream, so whichever is open gets drained. The hook runs in the
// middle of another statement's work, hence the refusal while it is active.
void PostgresSession::claim(const PostgresStatement* statement) {
    if (inHook_) {
        throw DatabaseError(QStringLiteral("The connection is busy: a statement is running on it"));
    }
    if (streaming_ != nullptr && streaming_ != statement) {
        PostgresStatement* other = streaming_;
        other->drain();
    }
}

void PostgresSession::streamingEnded(const PostgresStatement* statement) {
    if (streaming_ == statement) {
        streaming_ = nullptr;
    }
}

void PostgresSession::beginRun(StopPolicy policy) {
    policy_ = policy;
    stopped_ = false;
    rowsSinceHook_ = 0;
}

void PostgresSession::askHook() {
    sinceHook_.restart();
    rowsSinceHook_ = 0;
    // After a refusal the hook is not asked again until stopped_ is reset, so a run sends one
    // cancel at most.
    if (!hook_ || inHook_ || stopped_) {
        return;
    }
    bool goOn = false;
    inHook_ = true;
    try {
        goOn = hook_();
    } catch (...) {
        // A hook that fails cannot tell the statement to go on.
    }
    inHook_ = false;
    if (goOn) {
        return;
    }
    stopped_ = true;
    if (policy_ == StopPolicy::Cancel) {
        // This is only a request: the results must still be read to their end.
        if (PGcancel* cancel = PQgetCancel(connection_)) {
            char error[256];
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
        }
    }
}

// Waits in short slices so that the hook is asked even while the server is silent. Null means that
// the current query has no more results.
PGresult* PostgresSession::waitResult() {
    while (PQisBusy(connection_) != 0) {
        pollfd socket{PQsocket(connection_), POLLIN, 0};
        if (socket.fd < 0) {
            break;
        }
        poll(&socket, 1, kPollMs);
        // A failed read does not matter once a whole result is buffered; that one is still handed
        // out.
        if (PQconsumeInput(connection_) == 0 && PQisBusy(connection_) != 0) {
            throw DatabaseError(errorText(nullptr));
        }
        if (hook_ && sinceHook_.elapsed() >= kPollMs) {
            askHook();
        }
    }
    return PQgetResult(connection_);
}

void PostgresSession::rowRead() {
    // With steps_ at 100, the hook is asked after 100 rows, unless a wait asked it sooner and
    // restarted the count.
    if (hook_ && ++rowsSinceHook_ >= steps_) {
        askHook();
    }
}

void PostgresSession::command(const char* sql) {
    const StopPolicy policy = policy_;
    const bool stopped = stopped_;
    // A hook that declines during this command must not cancel it; the surrounding run's policy
    // and stop flag return once the results are read.
    policy_ = StopPolicy::RunToEnd;
    if (PQsendQuery(connection_, sql) == 0) {
        throw DatabaseError(errorText(nullptr));
    }
    PGresult* failed = nullptr;
    // libpq accepts no new query until the results are read through to null, so the first failure
    // is kept and thrown only afterwards.
    while (PGresult* result = waitResult()) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && failed == nullptr) {
            failed = result;
        } else {
            PQclear(result);
        }
    }
    policy_ = policy;
    stopped_ = stopped;
    if (failed != nullptr) {
        fail(failed);
    }
}

QString PostgresSession::errorText(const PGresult* result) const {
    QString text;
    if (result != nullptr) {
        text = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
        if (text.isEmpty()) {
            text = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        }
    }
    if (text.isEmpty()) {
        text = QString::fromUtf8(PQerrorMessage(connection_)).trimmed();
    }
    if (text.isEmpty()) {
        text = QStringLiteral("The database server did not answer");
    }
    return text;
}

void PostgresSession::fail(PGresult* result) {
    // The text is copied before its result is freed. A null result is allowed: the connection's
    // own message is used then.
    const QString text = errorText(result);
    PQclear(result);
    throw DatabaseError(text);
}

Oid PostgresSession::dateType() {
    if (dateType_ != 0) {
        return dateType_;
    }
    claim(nullptr);
    PGresult* result = nullptr;
    if (PQsendQuery(connection_, "SELECT COALESCE(to_regtype('oracle.date')::oid, "
                                 "'timestamp'::regtype::oid)") != 0) {
        result = waitResult();
    }
    if (result == nullptr || PQresultStatus(result) != PGRES_TUPLES_OK || PQntuples(result) != 1) {
        while (PGresult* rest = waitResult()) {
            PQclear(rest);
        }
        fail(result);
    }
    dateType_ = static_cast<Oid>(QByteArray(PQgetvalue(result, 0, 0)).toUInt());
    PQclear(result);
    while (PGresult* rest = waitResult()) {
        PQclear(rest);
    }
    return dateType_;
}

QByteArray PostgresSession::dateStyle() const {
    // libpq keeps the value the server last reported, so this sends no query.
    const char* style = PQparameterStatus(connection_, "DateStyle");
    return style != nullptr ? QByteArray(style) : QByteArrayLiteral("ISO, MDY");
}

} // namespace db::postgresql
