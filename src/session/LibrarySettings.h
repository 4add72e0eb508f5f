#pragma once

#include <QString>

// The library's own settings, read from an INI file: the one named by the environment variable
// CORVANTA_TITULOSRECEBER_SETTINGS, else "titulosreceber.ini" in the folder of the host program.
// Secrets (the role password, the design-time password) are only ever handed to the database;
// nothing here logs or shows them.
//
//   [Database]
//   Role=...            database role enabled when the library opens a connection by itself
//   RolePassword=...
//   ServerName=...      design-time connection: database (for the SQLite stand-in, the file)
//   UserName=...
//   Password=...
//   Extension=...       server extension of the SQLite stand-in
struct LibrarySettings {
    QString databaseRole;
    QString databaseRolePassword;
    QString designServerName;
    QString designUserName;
    QString designPassword;
    QString designExtension;

    static QString settingsFile();
    static LibrarySettings load();
};
