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
