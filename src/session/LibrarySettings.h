#pragma once

#include <QString>

// The library's own settings, read from an INI file: the one named by the environment variable
// CORVANTA_TITULOSRECEBER_SETTINGS, else "titulosreceber.ini" in the folder of the host program.
// Secrets (the role password, the design-time password) are only ever handed to the database;
// nothing here logs or shows them.
//
//   [Database]
//   Driver=...          the database driver: ORACLE (the default; the embedded SQLite stand-in)
//                       or POSTGRESQL. The host's connection handle is taken as this driver's
//                       (a sqlite3* or a PGconn*).
//   Role=...            database role enabled when the library opens a connection by itself
//   RolePassword=...
//   ServerName=...      design-time connection: database (for the SQLite stand-in, the file; for
//                       PostgreSQL a postgresql:// URI, best without the password in it)
//   UserName=...
//   Password=...
//   Extension=...       server extension of the SQLite stand-in
struct LibrarySettings {
    QString driverName = QStringLiteral("ORACLE");
    QString databaseRole;
    QString databaseRolePassword;
    QString designServerName;
    QString designUserName;
    QString designPassword;
    QString designExtension;

    static QString settingsFile();
    static LibrarySettings load();
};
