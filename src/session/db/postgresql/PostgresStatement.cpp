/*
 * Runs translated Oracle text on a PostgreSQL connection and hands out its rows one at a time. The
 * constructor splits the text into parts; execute() sends a lone statement and streams its rows,
 * while a block goes through runBlock(), which reads the results of its parts to their end.
 * prepare() settles parameter types by trying, asking the server and trying again. Rows reach the
 * caller through fetch(), straight from libpq or from the buffer that drain() fills. An error met
 * while reading ahead waits in pendingError_ until fetch() has handed out the rows before it.
 */
#include "PostgresStatement.h"

#include "../DatabaseError.h"
#include "../dialect/SqlTokenizer.h"
#include "PostgresSession.h"
#include "PostgresValues.h"

#include <algorithm>
#include <atomic>

namespace db::postgresql {

namespace {

// Prepared statement names are never reused within the process, so that a statement left on a
// host's connection by an earlier session cannot be taken for a new one.
QByteArray newStatementName() {
    static std::atomic<quint64> counter{0};
    return QByteArrayLiteral("corvanta_") + QByteArray::number(++counter);
}

// Whether the statement only reads: it may then be stopped without undoing anything.
bool isReader(const QString& sql) {
    // The first significant token decides alone. A text without one is not a reader, so it runs to
    // its end.
    for (const dialect::Token& token : dialect::tokenize(sql)) {
        if (dialect::isSignificant(token)) {
            return token.kind == dialect::TokenKind::Identifier &&
                   (token.text.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 ||
                    token.text.compare(QLatin1String("WITH"), Qt::CaseInsensitive) == 0);
        }
    }
    return false;
}

// The server could not tell a parameter's type from where it stands.
bool needsDeclaredTypes(const PGresult* result) {
    // A result without an SQLSTATE gives an empty code, which matches none of these, so the error
    // is reported as it is.
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const QByteArray code(state != nullptr ? state : "");
    return code == "42P18"     // indeterminate_datatype
           || code == "42P08"  // ambiguous_parameter: deduced as two types
           || code == "42725"  // ambiguous_function
           || code == "42883"  // undefined_function: f(unknown)
           || code == "42804"; // datatype_mismatch
}

// fetch() may pass a null result here; libpq then finds no field and the answer is false.
bool isCancelled(const PGresult* result) {
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    return state != nullptr && QByteArray(state) == "57014";
}

} // namespace

PostgresStatement::PostgresStatement(PostgresSession& session, const QString& sql)
    : session_(session) {
    for (TranslatedStatement& text : translateOracle(sql)) {
        Part part;
        part.text = std::move(text);
        parts_.push_back(std::move(part));
    }
    // A block never counts as a reader, even when its one statement is a SELECT, because
    // runBlock() reads its parts to their end and returns no rows.
    reader_ =
        parts_.size() == 1 && !parts_.front().text.inBlock && isReader(parts_.front().text.sql);
}

PostgresStatement::~PostgresStatement() {
    try {
        // The rows still arriving have to be read off first: the connection takes no DEALLOCATE
        // while a result is unfinished.
        reset();
        for (Part& part : parts_) {
            deallocate(part);
        }
    } catch (const DatabaseError&) {
        // The connection is gone; its prepared statements went with it.
    }
    // This stands after the catch so that it also runs when the clean-up failed: the session holds
    // a plain pointer to the streaming statement, which is about to be destroyed.
    session_.streamingEnded(this);
}

void PostgresStatement::deallocate(Part& part) {
    if (part.name.isEmpty() || PQstatus(session_.handle()) != CONNECTION_OK) {
        return;
    }
    session_.claim(this);
    // The name is cleared before the command runs, so a DEALLOCATE that throws is not tried again
    // and the part counts as unprepared.
    const QByteArray name = part.name;
    part.name.clear();
    session_.command(QByteArrayLiteral("DEALLOCATE ").append(name).constData());
}

// Leaves the part prepared with types that fit these parameters, reusing the statement on the
// server when they are unchanged. For SELECT :P with an integer, the first pass declares 0 (the
// server infers), declareNumbers() finds the parameter taken for a text, and the second pass
// declares Int8. The next execution with an integer computes Int8 again and returns at once. The
// loop ends because numbersAsked and typed are each set once and never cleared.
void PostgresStatement::prepare(Part& part, const Params& params) {
    const qsizetype count = part.text.parameters.size();
    for (;;) {
        // A type of 0 leaves the choice to the server. The own types of a typed part come first,
        // then dates, then the numbers found by declareNumbers().
        std::vector<Oid> types(static_cast<size_t>(count), 0);
        for (qsizetype k = 0; k < count; ++k) {
            const Param* param = params.find(part.text.parameters.at(k));
            if (part.typed) {
                types[static_cast<size_t>(k)] = declaredType(param, session_.dateType());
            } else if (param != nullptr && param->type() == ParamType::Date) {
                types[static_cast<size_t>(k)] = session_.dateType();
            } else if (static_cast<size_t>(k) < part.numbers.size()) {
                types[static_cast<size_t>(k)] = part.numbers[static_cast<size_t>(k)];
            }
        }
        if (!part.name.isEmpty() && types == part.types) {
            return;
        }
        // A prepared statement's parameter types are fixed, so other types need a new statement
        // and the old one is given back.
        deallocate(part);
        // Inside the host's transaction a failed preparation would abort it, and with it the
        // preparation with declared types that follows: a savepoint keeps the transaction.
        const bool inTransaction = PQtransactionStatus(session_.handle()) == PQTRANS_INTRANS;
        if (inTransaction) {
            session_.command("SAVEPOINT corvanta_prepare");
        }
        const QByteArray name = newStatementName();
        if (PQsendPrepare(session_.handle(), name.constData(), part.text.sql.toUtf8().constData(),
                          static_cast<int>(count), types.data()) == 0) {
            session_.fail(nullptr);
        }
        // All results are read up to the null one, since libpq accepts no further command before
        // that. The first failure is held back until the savepoint has been dealt with.
        PGresult* failed = nullptr;
        while (PGresult* result = session_.waitResult()) {
            if (PQresultStatus(result) != PGRES_COMMAND_OK && failed == nullptr) {
                failed = result;
            } else {
                PQclear(result);
            }
        }
        // ROLLBACK TO leaves the savepoint itself in place, so it is released as well; otherwise
        // each failed attempt would add one to the host's transaction.
        if (inTransaction) {
            session_.command(failed == nullptr ? "RELEASE SAVEPOINT corvanta_prepare"
                                               : "ROLLBACK TO SAVEPOINT corvanta_prepare; "
                                                 "RELEASE SAVEPOINT corvanta_prepare");
        }
        if (failed == nullptr) {
            part.name = name;
            part.types = std::move(types);
            // The order of these tests matters: declareNumbers() asks the server, and runs only
            // for a part that is neither typed nor already asked about.
            if (part.typed || part.numbersAsked || !declareNumbers(part, params)) {
                return;
            }
            continue;
        }
        // The numbers are dropped before the declared types are tried. As numbersAsked stays set,
        // they are not filled in again and the next pass lets the server infer them.
        if (std::any_of(part.numbers.begin(), part.numbers.end(), [](Oid t) { return t != 0; })) {
            // Where the text needs the parameter as a text after all, it goes as one.
            PQclear(failed);
            part.numbers.clear();
            continue;
        }
        // With the types already declared, or with an error that has nothing to do with types,
        // another attempt would fail the same way. fail() frees the result.
        if (part.typed || !needsDeclaredTypes(failed)) {
            session_.fail(failed);
        }
        PQclear(failed);
        part.typed = true;
    }
}

// Whether a number parameter was taken for a text, which the server does where nothing around
// it tells its type (SELECT :P ...): it would come back as a text. Such parameters are declared
// with their own types for the next preparation.
bool PostgresStatement::declareNumbers(Part& part, const Params& params) {
    part.numbersAsked = true;
    if (PQsendDescribePrepared(session_.handle(), part.name.constData()) == 0) {
        session_.fail(nullptr);
    }
    // The first result carries the description; the rest are read off so that the connection is
    // free for the next command.
    PGresult* described = session_.waitResult();
    while (PGresult* rest = session_.waitResult()) {
        PQclear(rest);
    }
    if (described == nullptr || PQresultStatus(described) != PGRES_COMMAND_OK) {
        session_.fail(described);
    }
    bool changed = false;
    const qsizetype count = part.text.parameters.size();
    part.numbers.resize(static_cast<size_t>(count), 0);
    for (qsizetype k = 0; k < count && k < PQnparams(described); ++k) {
        const Param* param = params.find(part.text.parameters.at(k));
        const bool number = param != nullptr && (param->type() == ParamType::Float ||
                                                 param->type() == ParamType::Integer);
        Oid& declared = part.numbers[static_cast<size_t>(k)];
        if (number && declared == 0 && PQparamtype(described, static_cast<int>(k)) == type::Text) {
            // Only Float and Integer get this far, so the date type passed as 0 is never used.
            declared = declaredType(param, 0);
            changed = true;
        }
    }
    PQclear(described);
    return changed;
}

// The connection must already be claimed. prepare() comes first because it may send commands of
// its own, which cannot follow the query before its results are read.
void PostgresStatement::send(Part& part, const Params& params) {
    prepare(part, params);
    const qsizetype count = part.text.parameters.size();
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    texts.reserve(static_cast<size_t>(count));
    for (const QString& name : part.text.parameters) {
        texts.push_back(parameterText(params.find(name)));
    }
    // The pointers lead into texts, which must live until the send call has copied them. A null
    // QByteArray becomes SQL NULL, while an empty one stays an empty string.
    for (const QByteArray& text : texts) {
        values.push_back(text.isNull() ? nullptr : text.constData());
    }
    // Without lengths and formats the values go as NUL-terminated text. The last 0 asks for text
    // results, the only form columnValue() reads.
    if (PQsendQueryPrepared(session_.handle(), part.name.constData(), static_cast<int>(count),
                            values.data(), nullptr, nullptr, 0) == 0) {
        session_.fail(nullptr);
    }
}

void PostgresStatement::execute(const Params& params) {
    // The claim comes before reset(), so that a refusal leaves the previous result untouched.
    session_.claim(this);
    reset();
    dateStyle_ = session_.dateStyle();
    if (parts_.empty()) {
        return;
    }
    described_ = false;
    names_.clear();
    types_.clear();
    if (parts_.size() > 1 || parts_.front().text.inBlock) {
        runBlock(params);
        return;
    }
    // Read before send(), because libpq reports the connection as active once a query is on its
    // way.
    const PGTransactionStatusType status = PQtransactionStatus(session_.handle());
    session_.beginRun(!reader_                 ? StopPolicy::RunToEnd
                      : status == PQTRANS_IDLE ? StopPolicy::Cancel
                                               : StopPolicy::Discard);
    send(parts_.front(), params);
    // libpq accepts single-row mode only right after the query is sent, before its first result is
    // taken.
    PQsetSingleRowMode(session_.handle());
    streaming_ = true;
    session_.streamingStarted(this);
    // The first row is fetched here, so that hasRow() is right on return and an error from the
    // server is thrown by execute().
    fetch();
}

void PostgresStatement::runBlock(const Params& params) {
    session_.beginRun(StopPolicy::RunToEnd);
    // With no transaction open the block opens and commits its own. Otherwise it works inside a
    // savepoint and leaves the commit to the host.
    const bool own = PQtransactionStatus(session_.handle()) == PQTRANS_IDLE;
    session_.command(own ? "BEGIN" : "SAVEPOINT corvanta_block");
    try {
        for (Part& part : parts_) {
            send(part, params);
            runToEnd();
        }
    } catch (const DatabaseError&) {
        try {
            session_.command(own ? "ROLLBACK"
                                 : "ROLLBACK TO SAVEPOINT corvanta_block; "
                                   "RELEASE SAVEPOINT corvanta_block");
        } catch (const DatabaseError&) {
            // The first failure is the one to report; a lost connection took the work with it.
        }
        throw;
    }
    session_.command(own ? "COMMIT" : "RELEASE SAVEPOINT corvanta_block");
}

// Reads the results of one statement of a block, which returns nothing to the caller.
void PostgresStatement::runToEnd() {
    PGresult* failed = nullptr;
    while (PGresult* result = session_.waitResult()) {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && failed == nullptr) {
            failed = result;
        } else {
            PQclear(result);
        }
    }
    // The failure is thrown only after the last result has been read, so that runBlock() can send
    // its rollback.
    if (failed != nullptr) {
        session_.fail(failed);
    }
}

void PostgresStatement::describe(const PGresult* result) {
    // The first result of a run sets the columns. It may be the closing result of a query without
    // rows, which still carries their names.
    if (described_) {
        return;
    }
    described_ = true;
    names_.clear();
    types_.clear();
    for (int k = 0; k < PQnfields(result); ++k) {
        QString name = QString::fromUtf8(PQfname(result, k));
        // The server folds unquoted names to lower case, Oracle to upper case.
        if (name == name.toLower()) {
            name = name.toUpper();
        }
        names_ << name;
        types_.push_back(PQftype(result, k));
    }
}

// Makes the next row current, or leaves none at the end; the caller has already dropped the
// previous one. Rows read ahead come first, then the stream, and a held cancellation or error
// last.
void PostgresStatement::fetch() {
    if (!buffered_.empty()) {
        kept_ = std::move(buffered_.front());
        buffered_.pop_front();
        return;
    }
    if (streaming_) {
        PGresult* result = session_.waitResult();
        const ExecStatusType status =
            result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK ||
            status == PGRES_COMMAND_OK) {
            describe(result);
            if (status == PGRES_SINGLE_TUPLE && !session_.stopRequested()) {
                row_ = result;
                return;
            }
            // Either the rows have ended or a stop was asked for. In both cases the remaining
            // results are read off, which leaves a transaction kept by StopPolicy::Discard usable.
            PQclear(result);
            finish(false);
            pendingCancel_ = pendingCancel_ || session_.stopRequested();
        } else {
            pendingCancel_ = session_.stopRequested() || isCancelled(result);
            pendingError_ = session_.errorText(result);
            PQclear(result);
            finish(false);
        }
    }
    // A cancellation wins over the error text that came with it. The exchange clears the flag, so
    // it is thrown once.
    if (std::exchange(pendingCancel_, false)) {
        pendingError_.reset();
        throw QueryCancelled();
    }
    if (pendingError_) {
        const QString error = *std::exchange(pendingError_, std::nullopt);
        throw DatabaseError(error);
    }
}

// Reads what the server still sends for this statement: into the buffer (keepRows), or away.
void PostgresStatement::finish(bool keepRows) {
    while (streaming_) {
        PGresult* result = session_.waitResult();
        if (result == nullptr) {
            streaming_ = false;
            break;
        }
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_SINGLE_TUPLE && keepRows && !session_.stopRequested()) {
            describe(result);
            buffered_.push_back(keep(result));
            PQclear(result);
            continue;
        }
        // The error is stored rather than thrown, because drain() works on behalf of another
        // statement, which must not receive it. The first error is the one kept.
        if (status == PGRES_FATAL_ERROR && !pendingError_) {
            pendingCancel_ = session_.stopRequested() || isCancelled(result);
            pendingError_ = session_.errorText(result);
        }
        PQclear(result);
    }
    // A stop during reading ahead drops the rows gathered so far, so the next fetch() throws
    // QueryCancelled instead of handing out part of them.
    if (keepRows && session_.stopRequested()) {
        buffered_.clear();
        pendingCancel_ = true;
    }
    session_.streamingEnded(this);
}

void PostgresStatement::drain() {
    finish(true);
}

// Copies one row into a single byte array. The values "ab", NULL and "7" take 3, 1 and 2 bytes
// with their NULs, so starts is 0, 3, 4, 6. A NULL looks like an empty string there and is told
// apart by nulls.
PostgresStatement::KeptRow PostgresStatement::keep(const PGresult* row) {
    const int columns = PQnfields(row);
    KeptRow kept;
    kept.starts.reserve(static_cast<size_t>(columns) + 1);
    kept.nulls.reserve(static_cast<size_t>(columns));
    for (int k = 0; k < columns; ++k) {
        kept.starts.push_back(static_cast<int>(kept.values.size()));
        kept.nulls.push_back(PQgetisnull(row, 0, k) != 0);
        kept.values.append(PQgetvalue(row, 0, k), PQgetlength(row, 0, k));
        kept.values.append('\0');
    }
    kept.starts.push_back(static_cast<int>(kept.values.size()));
    kept.values.squeeze();
    return kept;
}

void PostgresStatement::next() {
    if (!hasRow()) {
        return;
    }
    // Claimed before the current row is dropped, so a refusal leaves that row readable.
    session_.claim(this);
    if (row_ != nullptr) {
        PQclear(std::exchange(row_, nullptr));
    }
    kept_.reset();
    session_.rowRead();
    if (session_.stopRequested()) {
        // fetch() prefers buffered rows, so they are cleared for the cancellation to be reached.
        buffered_.clear();
        finish(false);
        pendingCancel_ = true;
    }
    fetch();
}

QVariant PostgresStatement::columnValue(int column) const {
    const auto k = static_cast<size_t>(column);
    if (row_ != nullptr) {
        if (PQgetisnull(row_, 0, column) != 0) {
            return {};
        }
        return postgresql::columnValue(types_.at(k), PQgetvalue(row_, 0, column),
                                       PQgetlength(row_, 0, column), dateStyle_);
    }
    if (!kept_ || kept_->nulls.at(k)) {
        return {};
    }
    // The next start minus this one, less the NUL, is the length: 3 - 0 - 1 = 2 for a first value
    // "ab".
    const int start = kept_->starts.at(k);
    return postgresql::columnValue(types_.at(k), kept_->values.constData() + start,
                                   kept_->starts.at(k + 1) - start - 1, dateStyle_);
}

void PostgresStatement::reset() {
    if (row_ != nullptr) {
        PQclear(std::exchange(row_, nullptr));
    }
    kept_.reset();
    buffered_.clear();
    // finish() may store an error or a cancellation, so both are cleared after it. The prepared
    // statements stay on the server for the next execute().
    finish(false);
    pendingError_.reset();
    pendingCancel_ = false;
}

} // namespace db::postgresql
