#pragma once

#include <QString>
#include <QStringList>

// Connection texts of a database server (postgresql:// URIs and libpq's "key=value" strings) and
// the messages made about them, fit to print: no password survives in them, whatever libpq quotes
// from a text it could not read. Every message about a failed connection goes through here.
namespace db::postgresql {

// message with connectionText written without its passwords, and every password it carries (as
// written and decoded) and every one of passwords replaced by "***".
QString redactedConnectionMessage(const QString& message, const QString& connectionText,
                                  const QStringList& passwords = {});

// connectionText without its secrets: a URI's user password and its password and sslpassword
// parameters, a key=value string's password and sslpassword. Any other text as it is.
QString printableConnectionText(const QString& connectionText);

// Why libpq cannot take connectionText as it is written, fit to print; empty when it can or when
// the text is a plain database name. libpq ends a URI's user part at its first '@' or '/', so a
// password holding either would be read as the host (and quoted in its messages).
QString connectionTextProblem(const QString& connectionText);

} // namespace db::postgresql
