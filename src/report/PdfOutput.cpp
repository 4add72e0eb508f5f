#include "report/PdfOutput.h"

#include "fileio/ReplaceFile.h"
#include "report/DisplayList.h"
#include "report/PdfWriter.h"
#include "report/ReportError.h"

#include <QFile>

namespace report {

namespace {

void paintPdf(const Document& document, QIODevice& file, const PageProgress& progress) {
    PdfWriter writer(file, document.pageSetup(), document.title());
    for (int index = 0; index < document.pageCount(); ++index) {
        writer.writePage(document, document.page(index));
        if (progress && !progress(index + 1))
            throw OutputCancelled();
    }
    writer.finish();
}

} // namespace

void writePdf(const Document& document, QIODevice& device, const PageProgress& progress) {
    paintPdf(document, device, progress);
}

void writePdf(const Document& document, const QString& path, const PageProgress& progress) {
    const auto fail = [&path](const QString& cause) { return PdfWriteError(path, cause); };
    try {
        fileio::writeThroughTemporary(path, [&](const QString& temporary) {
            QFile file(temporary);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw fail(file.errorString());
            try {
                paintPdf(document, file, progress);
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
