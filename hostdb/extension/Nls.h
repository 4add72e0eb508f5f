#pragma once

#include <QString>
#include <optional>

namespace hostdb::ext {

// A failed conversion: the Oracle error text to report.
struct NlsError {
    QString message;
};

// The session's NLS settings. The suite's sessions use dates as DD/MM/YYYY and ",." as numeric
// characters (decimal comma, thousands dot).
struct NlsSettings {
    QChar decimalSeparator = u',';
    QChar groupSeparator = u'.';
};

// Reads "dd/mm/yyyy", optionally followed by " hh:mm" or " hh:mm:ss", as a day number. Fails with
// the Oracle error a server would give for the same text.
double parseNlsDate(const QString& text, NlsError* error, bool* ok);

// Reads a number written with the session's decimal separator (no group separators, as in an
// implicit conversion on the server).
double parseNlsNumber(const QString& text, const NlsSettings& nls, bool* ok);

// Writes a number with two decimals and the session's decimal separator.
QString formatNlsNumber(double value, int decimals, const NlsSettings& nls);

} // namespace hostdb::ext
