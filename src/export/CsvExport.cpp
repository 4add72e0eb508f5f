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

QStringList headerFields(const QList<Column>& columns) {
    QStringList fields;
    for (const Column& column : columns)
        fields << detail::inertInSpreadsheet(detail::withoutControlCharacters(column.caption));
    return fields;
}

void appendRow(QByteArray& out, const QList<Column>& columns, const QVariantList& row,
               QStringList& fields) {
    fields.clear();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QVariant value = row.value(i);
        const ColumnType type = columns[i].type;
        const QString text = detail::cellText(value, type, false);
        // Numbers and dates are written as they are: a negative amount keeps its sign.
        fields << (detail::isTextCell(value, type)
                       ? detail::inertInSpreadsheet(detail::withoutControlCharacters(text))
                       : text);
    }
    appendRecord(out, fields);
}

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

QByteArray csvText(const Sheet& sheet) {
    QByteArray out(ByteOrderMark);
    appendRecord(out, headerFields(sheet.columns));
    QStringList fields;
    for (const QVariantList& row : sheet.rows)
        appendRow(out, sheet.columns, row, fields);
    return out;
}

void writeCsvFile(const QString& file, const QList<Column>& columns, const RowFeed& rows,
                  const QString& target, const WriteProgress& progress) {
    OutputFile out(file);
    const auto failed = [&] {
        out.finish();
        return ExportError(writeFailure(target, out.errorString()));
    };
    if (!out.openForWriting())
        throw failed();
    QByteArray record(ByteOrderMark);
    appendRecord(record, headerFields(columns));
    if (out.write(record) != record.size())
        throw failed();
    QStringList fields;
    QVariantList row;
    qint64 written = 0;
    while (rows(row)) {
        record.clear();
        appendRow(record, columns, row, fields);
        if (out.write(record) != record.size())
            throw failed();
        if (progress && !progress(++written))
            throw WriteCancelled();
    }
    if (!out.finish())
        throw ExportError(writeFailure(target, out.errorString()));
}

void writeCsv(const QString& path, const Sheet& sheet) {
    const QByteArray text = csvText(sheet);
    writeThroughTemporary(path,
                          [&](const QString& temporary) { writeFileBytes(temporary, text, path); });
}

} // namespace tableexport
