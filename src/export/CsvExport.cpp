#include "export/CsvExport.h"

#include "export/CellText.h"

#include "export/OutputFile.h"
#include "export/ReplaceFile.h"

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
        fields << detail::inertInSpreadsheet(detail::withoutControlCharacters(column.caption));
    appendRecord(out, fields);
    for (const QVariantList& row : sheet.rows) {
        fields.clear();
        for (qsizetype i = 0; i < sheet.columns.size(); ++i) {
            const QVariant value = row.value(i);
            const ColumnType type = sheet.columns[i].type;
            const QString text = detail::cellText(value, type, false);
            // Numbers and dates are written as they are: a negative amount keeps its sign.
            fields << (detail::isTextCell(value, type)
                           ? detail::inertInSpreadsheet(detail::withoutControlCharacters(text))
                           : text);
        }
        appendRecord(out, fields);
    }
    return out;
}

void writeCsv(const QString& path, const Sheet& sheet) {
    const QByteArray text = csvText(sheet);
    writeThroughTemporary(path,
                          [&](const QString& temporary) { writeFileBytes(temporary, text, path); });
}

} // namespace tableexport
