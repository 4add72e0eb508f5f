/*
 * Finds the INI file and copies its Database group into a plain value, where an absent key leaves
 * the driver at its default and the other fields empty.
 */
#include "LibrarySettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

QString LibrarySettings::settingsFile() {
    // An empty variable counts as unset; the fallback path needs the QCoreApplication object to
    // exist already.
    const QString fromEnvironment = qEnvironmentVariable("CORVANTA_TITULOSRECEBER_SETTINGS");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("titulosreceber.ini"));
}

LibrarySettings LibrarySettings::load() {
    LibrarySettings settings;
    QSettings file(settingsFile(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Database"));
    // Normalised so that " oracle " becomes "ORACLE". The default applies only when the key is
    // absent: a key with nothing after it gives an empty name.
    settings.driverName =
        file.value(QStringLiteral("Driver"), settings.driverName).toString().trimmed().toUpper();
    settings.databaseRole = file.value(QStringLiteral("Role")).toString();
    settings.databaseRolePassword = file.value(QStringLiteral("RolePassword")).toString();
    settings.designServerName = file.value(QStringLiteral("ServerName")).toString();
    settings.designUserName = file.value(QStringLiteral("UserName")).toString();
    settings.designPassword = file.value(QStringLiteral("Password")).toString();
    settings.designExtension = file.value(QStringLiteral("Extension")).toString();
    return settings;
}
