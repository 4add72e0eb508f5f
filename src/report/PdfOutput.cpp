#include "report/PdfOutput.h"

#include "fileio/ReplaceFile.h"
#include "report/DisplayList.h"
#include "report/PagePainter.h"
#include "report/ReportError.h"
#include "report/Units.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

void paintPdf(const Document& document, QIODevice& file) {
    constexpr int Resolution = 1200;
    QPdfWriter writer(&file);
    writer.setResolution(Resolution);
    writer.setCreator(QStringLiteral("Corvanta report engine"));
    writer.setTitle(document.title());
    const PageSetup& setup = document.pageSetup();
    writer.setPageLayout(
        QPageLayout(QPageSize(setup.paper), setup.orientation, QMarginsF(0, 0, 0, 0)));

    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(file.errorString());
    const qreal scale = Resolution / MmPerInch;
    const QTransform mmToDevice = QTransform::fromScale(scale, scale);
    for (int index = 0; index < document.pageCount(); ++index) {
        if (index > 0 && !writer.newPage())
            throw ReportError(file.errorString());
        paintPage(painter, document, index, mmToDevice);
    }
    if (!painter.end())
        throw ReportError(file.errorString());
}

} // namespace

void writePdf(const Document& document, QIODevice& device) {
    paintPdf(document, device);
}

void writePdf(const Document& document, const QString& path) {
    const auto fail = [&path](const QString& cause) { return PdfWriteError(path, cause); };
    try {
        fileio::writeThroughTemporary(path, [&](const QString& temporary) {
            QFile file(temporary);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw fail(file.errorString());
            try {
                paintPdf(document, file);
            } catch (const ReportError& error) {
                throw fail(error.message());
            }
            // The PDF engine does not look at its device's writes; a full disk shows here.
            if (!file.flush() || file.error() != QFileDevice::NoError)
                throw fail(file.errorString());
            file.close();
        });
    } catch (const fileio::WriteError& error) {
        throw fail(error.cause());
    }
}

} // namespace report
