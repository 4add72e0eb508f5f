#include "export/CsvExport.h"

#include "export/CellText.h"

#include <QSaveFile>

namespace tableexport {

namespace {

void appendField(QByteArray& out, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const bool quoted =
        bytes.contains(';') || bytes.contains('"') || bytes.contains('\r') || bytes.contains('\n');
    if (!quoted) {
        out += bytes;
        return;
    }
    out += '"';
    for (const char c : bytes) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendRecord(QByteArray& out, const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ';';
        appendField(out, fields[i]);
    }
    out += "\r\n";
}

} // namespace

QByteArray csvText(const Sheet& sheet) {
    QByteArray out("\xEF\xBB\xBF");
    QStringList fields;
    for (const Column& column : sheet.columns)
        fields << column.caption;
    appendRecord(out, fields);
    for (const QVariantList& row : sheet.rows) {
        fields.clear();
        for (qsizetype i = 0; i < sheet.columns.size(); ++i)
            fields << detail::cellText(row.value(i), sheet.columns[i].type, false);
        appendRecord(out, fields);
    }
    return out;
}

void writeCsv(const QString& path, const Sheet& sheet) {
    const QByteArray text = csvText(sheet);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        const QString cause = file.errorString();
        file.cancelWriting();
        throw ExportError(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, cause));
    }
}

} // namespace tableexport
