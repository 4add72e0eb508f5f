#include "ReportTestSupport.h"

#include "report/MemoryDataSource.h"
#include "report/PrinterOutput.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using namespace report::test;

namespace {

// The user knows a printed document by its document name, not by the layout's internal name: it
// titles the PDF the real print path writes and names the file the print dialog proposes, in the
// user's documents folder.
class DocumentName : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        source.addRow({QStringLiteral("um")});
        report.setName(QStringLiteral("ppRelatorioCliente"));
        report.setDataSource(&source);
        report.detail().setHeight(5);
        report.detail().add<DataText>(QRectF(0, 0, 50, 5), QStringLiteral("NAME"));
    }

    QTemporaryDir dir;
    MemoryDataSource source{{QStringLiteral("NAME")}};
    Report report;
};

TEST_F(DocumentName, TitlesThePrintedPdf) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    report.setDocumentName(QStringLiteral("Relatório Títulos Receber Geral"));
    const auto document = generated(report);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(dir.filePath(QStringLiteral("saida.pdf")));
    printTo(*document, printer);

    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("saida.pdf"))});
    ASSERT_TRUE(pdfinfo.waitForFinished(30000));
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           Relatório Títulos Receber Geral")))
        << info.toStdString();
}

TEST_F(DocumentName, NamesTheProposedFileInTheDocumentsFolder) {
    // A home of its own, so that the documents folder the proposal makes is the test's.
    const QByteArray home = qgetenv("HOME");
    const QByteArray userDirs = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral(".config")).toUtf8());

    report.setDocumentName(QStringLiteral("Relatório: Títulos/Receber"));
    const QString named = proposedFileName(*generated(report));
    report.setDocumentName({});
    const QString unnamed = proposedFileName(*generated(report));

    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", userDirs);
    if (userDirs.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(named, dir.filePath(QStringLiteral("Documents/Relatório- Títulos-Receber.pdf")));
    EXPECT_EQ(unnamed, dir.filePath(QStringLiteral("Documents/ppRelatorioCliente.pdf")));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Documents"))).exists());
}

} // namespace
