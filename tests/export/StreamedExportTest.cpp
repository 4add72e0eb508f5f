#include "export/CsvExport.h"
#include "export/RowSpool.h"
#include "export/XlsxExport.h"

#include "ReadBack.h"

#include <QDate>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tableexport;

namespace {

RowFeed feedOf(const QList<QVariantList>& rows) {
    auto next = std::make_shared<qsizetype>(0);
    return [rows, next](QVariantList& row) {
        if (*next >= rows.size())
            return false;
        row = rows.at((*next)++);
        return true;
    };
}

const QList<Column> kColumns{{QStringLiteral("Código"), ColumnType::Integer},
                             {QStringLiteral("Cliente"), ColumnType::Text},
                             {QStringLiteral("Valor"), ColumnType::Money}};

QList<QVariantList> numberedRows(int count) {
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({i, QStringLiteral("Cliente nº %1").arg(i), i * 10.5});
    return rows;
}

TEST(RowSpool, GivesBackEveryValueWithItsType) {
    const QList<QVariantList> rows{
        {42, qint64(1) << 40, 1234.5, QDate(2026, 3, 31),
         QDateTime(QDate(2026, 12, 1), QTime(13, 30)), QStringLiteral("Açougue São João; \"x\"\n"),
         true},
        {QVariant(), QVariant(QMetaType::fromType<QString>()), QString(), QStringLiteral("ç"),
         QVariant(QByteArray("bytes")), QTime(8, 15)},
        {},
    };
    RowSpool spool;
    for (const QVariantList& row : rows)
        spool.append(row);
    ASSERT_EQ(spool.rowCount(), 3);
    for (int pass = 0; pass < 2; ++pass) { // read twice: each reader starts at the first row
        RowSpool::Reader reader(spool);
        QVariantList row;
        for (const QVariantList& expected : rows) {
            ASSERT_TRUE(reader.next(row));
            ASSERT_EQ(row.size(), expected.size());
            for (qsizetype i = 0; i < row.size(); ++i) {
                if (expected[i].isNull()) {
                    EXPECT_TRUE(row[i].isNull()) << i;
                    continue;
                }
                EXPECT_EQ(row[i].toString(), expected[i].toString()) << i;
                const bool whole = expected[i].typeId() == QMetaType::Int;
                EXPECT_EQ(row[i].typeId(), whole ? QMetaType::LongLong : expected[i].typeId()) << i;
            }
        }
        EXPECT_FALSE(reader.next(row));
    }
}

// More rows than a sheet holds go on "<name> (2)" and on, each a complete table with its header,
// frozen and filtered, and the rows in order with nothing lost; the sheet limit is made small here.
TEST(XlsxWorkbook, RowsBeyondASheetContinueOnNumberedSheets) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grande.xlsx"));
    std::vector<qint64> progress;
    {
        XlsxWorkbook book(path, path, 4); // the header and three rows
        book.addSheet(QStringLiteral("Títulos"), kColumns, feedOf(numberedRows(7)),
                      [&](qint64 rows) {
                          progress.push_back(rows);
                          return true;
                      });
        book.addSheet(Sheet{QStringLiteral("Resumo"), kColumns, numberedRows(1)});
        book.close();
    }
    EXPECT_EQ(progress, (std::vector<qint64>{1, 2, 3, 4, 5, 6, 7}));
    const QJsonArray sheets = readback::xlsx(path);
    ASSERT_EQ(sheets.size(), 4);
    const QStringList names{QStringLiteral("Títulos"), QStringLiteral("Títulos (2)"),
                            QStringLiteral("Títulos (3)"), QStringLiteral("Resumo")};
    const int counts[] = {3, 3, 1, 1};
    const char* const filters[] = {"A1:C4", "A1:C4", "A1:C2", "A1:C2"};
    int next = 1;
    for (int s = 0; s < 4; ++s) {
        const QJsonObject sheet = sheets[s].toObject();
        EXPECT_EQ(sheet["name"].toString(), names[s]);
        EXPECT_EQ(sheet["freeze"].toString(), QStringLiteral("A2"));
        EXPECT_EQ(sheet["filter"].toString(), QString::fromLatin1(filters[s])) << s;
        const QJsonArray rows = sheet["rows"].toArray();
        ASSERT_EQ(rows.size(), counts[s] + 1) << s;
        EXPECT_EQ(rows[0][1]["value"].toString(), QStringLiteral("Cliente"));
        if (s == 3)
            continue;
        for (qsizetype r = 1; r < rows.size(); ++r, ++next) {
            EXPECT_EQ(rows[r][0]["value"].toInt(), next);
            EXPECT_EQ(rows[r][1]["value"].toString(), QStringLiteral("Cliente nº %1").arg(next));
        }
    }
    EXPECT_EQ(next, 8);
}

TEST(XlsxWorkbook, AStopFromProgressLeavesNoWorkbook) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parado.xlsx"));
    {
        XlsxWorkbook book(path, path);
        EXPECT_THROW(book.addSheet(QStringLiteral("Títulos"), kColumns, feedOf(numberedRows(5)),
                                   [](qint64 rows) { return rows < 2; }),
                     WriteCancelled);
    }
    EXPECT_FALSE(QFile::exists(path));
}

// The CSV written record by record is the text of the whole sheet, byte for byte.
TEST(CsvExport, WrittenRecordByRecordIsTheWholeText) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.csv"));
    const Sheet sheet{QStringLiteral("Títulos"), kColumns,
                      numberedRows(3) + QList<QVariantList>{{QVariant(), "=1+1;\"x\"", -2.5}}};
    qint64 last = 0;
    writeCsvFile(path, sheet.columns, feedOf(sheet.rows), path, [&](qint64 rows) {
        last = rows;
        return true;
    });
    EXPECT_EQ(last, 4);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), csvText(sheet));
    EXPECT_THROW(
        writeCsvFile(path, sheet.columns, feedOf(sheet.rows), path, [](qint64) { return false; }),
        WriteCancelled);
}

} // namespace
