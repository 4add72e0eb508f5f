/*
 * Paints each page of a finished document onto its own page of a PDF written to the given device,
 * and turns a failed start, page change or end into a ReportError with the device's message.
 */
#include "report/QtPdfOutput.h"

#include "report/DisplayList.h"
#include "report/PagePainter.h"
#include "report/ReportError.h"
#include "report/Units.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace report {

void writePdfThroughQt(const Document& document, QIODevice& device) {
    constexpr int Resolution = 1200;
    QPdfWriter writer(&device);
    writer.setResolution(Resolution);
    writer.setCreator(QStringLiteral("Corvanta report engine"));
    writer.setTitle(document.title());
    const PageSetup& setup = document.pageSetup();
    // With zero margins the painter's origin is the sheet's corner, so the plain scale below needs
    // no offset.
    writer.setPageLayout(
        QPageLayout(QPageSize(setup.paper), setup.orientation, QMarginsF(0, 0, 0, 0)));

    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(device.errorString());
    const qreal scale = Resolution / MmPerInch;
    const QTransform mmToDevice = QTransform::fromScale(scale, scale);
    for (int index = 0; index < document.pageCount(); ++index) {
        // The writer already stands on its first page after begin().
        if (index > 0 && !writer.newPage())
            throw ReportError(device.errorString());
        paintPage(painter, document, index, mmToDevice);
    }
    if (!painter.end())
        throw ReportError(device.errorString());
}

} // namespace report
