#pragma once

#include <QString>
#include <stdexcept>

namespace report {

// A report that cannot be generated or written: a column the pipeline does not have, a file that
// cannot be opened. The message names the report and the culprit so the user can act on it.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace report
