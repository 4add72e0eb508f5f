#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

namespace hostdb::common {

// The stored form of a database user's password: hex SHA-256 of the salt followed by the password
// (UTF-8). The extension checks logins with it and the host library writes users with it, so both
// sides must agree on this one definition.
inline QString passwordHash(const QString& salt, const QString& password) {
    const QByteArray input = salt.toUtf8() + password.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Sha256).toHex());
}

// Database user names are upper case, as the suite's server gives them.
inline QString canonicalUser(const QString& user) {
    return user.trimmed().toUpper();
}

} // namespace hostdb::common
