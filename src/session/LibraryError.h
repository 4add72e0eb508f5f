#pragma once

#include <QString>
#include <stdexcept>

// A failure raised by the library itself (not by the database), with the text the user sees.
class LibraryError : public std::runtime_error {
public:
    explicit LibraryError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};

// The silent cancellation: ends an action like a failure, but no handler shows it. A validation
// shows its warning first and then throws this.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
