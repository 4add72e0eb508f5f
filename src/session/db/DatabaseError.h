#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A failure reported by the database or by the database layer. It carries the database's own
// message text unchanged (for example "ORA-20001: ..." from a server routine), so that the error
// window can look it up in the server's message catalogue.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};

// A statement stopped because the connection's progress hook asked for it: the user cancelled,
// nothing failed. The statement is reset and can run again.
class QueryCancelled : public DatabaseError {
public:
    QueryCancelled()
        : DatabaseError(QStringLiteral("The statement was cancelled")) {}
};

} // namespace db
