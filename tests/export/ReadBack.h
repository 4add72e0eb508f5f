#pragma once

// Reads exported files back with readers that share no code with the export: openpyxl for XLSX,
// Python's csv module for CSV. Each returns the reader's JSON dump (see the .py files here).

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#ifndef EXPORT_READERS_DIR
#error "EXPORT_READERS_DIR must name tests/export"
#endif

namespace readback {

inline QJsonArray run(const char* script, const QString& file) {
    // The system's interpreter, where Debian's python3-openpyxl is installed, before any other
    // python3 on the PATH.
    const QString system = QStringLiteral("/usr/bin/python3");
    QProcess reader;
    reader.start(QFileInfo::exists(system) ? system : QStringLiteral("python3"),
                 {QStringLiteral(EXPORT_READERS_DIR "/") + QString::fromUtf8(script), file});
    reader.waitForFinished(60000);
    const QByteArray out = reader.readAllStandardOutput();
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(out).array();
}

// [{name, rows: [[{value, type, format}]], freeze, filter, widths: {letter: width}, bold: [...]}]
inline QJsonArray xlsx(const QString& file) {
    return run("le_planilha.py", file);
}

// [[field, ...], ...], the header record first.
inline QJsonArray csv(const QString& file) {
    return run("le_csv.py", file);
}

} // namespace readback
