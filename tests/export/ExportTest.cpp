#include "export/CsvExport.h"
#include "export/XlsxExport.h"

#include "ReadBack.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tableexport;

namespace {

Sheet titulos() {
    Sheet sheet{QStringLiteral("Títulos"),
                {{QStringLiteral("Código"), ColumnType::Integer},
                 {QStringLiteral("Vencimento"), ColumnType::Date},
                 {QStringLiteral("Cliente"), ColumnType::Text},
                 {QStringLiteral("Valor"), ColumnType::Money}},
                {}};
    sheet.rows = {
        {4711, QDate(2026, 3, 31), QStringLiteral("Açougue São João; filial"), 1234567.5},
        {12, QDateTime(QDate(2026, 12, 1), QTime(13, 30)), QStringLiteral("Dito \"o Velho\""),
         -0.25},
        {QVariant(), QVariant(), QStringLiteral("duas\nlinhas"), 10.0},
    };
    return sheet;
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(XlsxExport, CellsAreTypedAndTheSheetsKeepTheirOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saida.xlsx"));
    const Sheet resumo{QStringLiteral("Resumo"),
                       {{QStringLiteral("Índice"), ColumnType::Text}},
                       {{QStringLiteral("REAL")}}};
    writeXlsx(path, {titulos(), resumo});
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("saida.xlsx")});

    const QJsonArray book = readback::xlsx(path);
    ASSERT_EQ(book.size(), 2);
    EXPECT_EQ(book[0]["name"].toString(), QStringLiteral("Títulos"));
    EXPECT_EQ(book[1]["name"].toString(), QStringLiteral("Resumo"));

    const QJsonArray rows = book[0]["rows"].toArray();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0][2]["value"].toString(), QStringLiteral("Cliente"));
    for (const QJsonValue bold : book[0]["bold"].toArray())
        EXPECT_TRUE(bold.toBool());

    const QJsonValue key = rows[1][0];
    EXPECT_EQ(key["value"].toDouble(), 4711);
    EXPECT_NE(key["type"].toString(), QStringLiteral("str"));
    EXPECT_EQ(rows[1][1]["type"].toString(), QStringLiteral("datetime"));
    EXPECT_EQ(rows[1][1]["value"].toString(), QStringLiteral("31/03/2026"));
    EXPECT_EQ(rows[1][1]["format"].toString(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(rows[2][1]["value"].toString(), QStringLiteral("01/12/2026"));
    EXPECT_EQ(rows[1][2]["value"].toString(), QStringLiteral("Açougue São João; filial"));
    EXPECT_EQ(rows[3][2]["value"].toString(), QStringLiteral("duas\nlinhas"));
    EXPECT_EQ(rows[1][3]["type"].toString(), QStringLiteral("float"));
    EXPECT_EQ(rows[1][3]["format"].toString(), QStringLiteral("#,##0.00"));
    EXPECT_TRUE(rows[3][0]["value"].isNull());
    EXPECT_TRUE(rows[3][1]["value"].isNull());

    double total = 0;
    for (qsizetype r = 1; r < rows.size(); ++r)
        total += rows[r][3]["value"].toDouble();
    EXPECT_DOUBLE_EQ(total, 1234577.25);

    EXPECT_EQ(book[0]["freeze"].toString(), QStringLiteral("A2"));
    EXPECT_EQ(book[0]["filter"].toString(), QStringLiteral("A1:D4"));
    // "Açougue São João; filial" is the longest text of column C; "1.234.567,50" of column D.
    const QJsonObject widths = book[0]["widths"].toObject();
    EXPECT_GE(widths["C"].toDouble(), 24);
    EXPECT_LT(widths["C"].toDouble(), 30);
    EXPECT_GE(widths["D"].toDouble(), 12);
}

TEST(CsvExport, SemicolonsDecimalCommasAndQuotesReadBackWithACsvReader) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saida.csv"));
    writeCsv(path, titulos());

    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                 "Código;Vencimento;Cliente;Valor\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n4711;31/03/2026;\"Açougue São João; filial\";1234567,50\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n12;01/12/2026;\"Dito \"\"o Velho\"\"\";-0,25\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n;;\"duas\nlinhas\";10,00\r\n"));

    const QJsonArray records = readback::csv(path);
    ASSERT_EQ(records.size(), 4);
    double total = 0;
    for (qsizetype r = 1; r < records.size(); ++r) {
        ASSERT_EQ(records[r].toArray().size(), 4);
        total += records[r][3].toString().replace(u',', u'.').toDouble();
    }
    EXPECT_DOUBLE_EQ(total, 1234577.25);
    EXPECT_EQ(records[2][2].toString(), QStringLiteral("Dito \"o Velho\""));
    EXPECT_EQ(records[3][2].toString(), QStringLiteral("duas\nlinhas"));
}

TEST(Export, AFileThatCannotBeWrittenLeavesNothingBehind) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("nao-existe/saida"));
    EXPECT_THROW(writeXlsx(missing + ".xlsx", {titulos()}), ExportError);
    EXPECT_THROW(writeCsv(missing + ".csv", titulos()), ExportError);
    try {
        writeCsv(missing + ".csv", titulos());
    } catch (const ExportError& error) {
        EXPECT_TRUE(error.message().contains(missing + ".csv")) << error.what();
    }

    // A workbook that fails half-way keeps the previous file and leaves no temporary one.
    const QString path = dir.filePath(QStringLiteral("antigo.xlsx"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("anterior");
    }
    Sheet invalid = titulos();
    invalid.name = QStringLiteral("a/b");
    EXPECT_THROW(writeXlsx(path, {titulos(), invalid}), ExportError);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("antigo.xlsx")});
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("anterior"));
}

} // namespace
