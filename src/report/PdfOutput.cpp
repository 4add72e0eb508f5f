#include "report/PdfOutput.h"

#include "report/DisplayList.h"
#include "report/PagePainter.h"
#include "report/ReportError.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace report {

void writePdf(const Document& document, const QString& path) {
    constexpr int Resolution = 1200;
    QPdfWriter writer(path);
    writer.setResolution(Resolution);
    writer.setCreator(QStringLiteral("Corvanta report engine"));
    writer.setTitle(document.title());
    const PageSetup& setup = document.pageSetup();
    writer.setPageLayout(
        QPageLayout(QPageSize(setup.paper), setup.orientation, QMarginsF(0, 0, 0, 0)));

    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Cannot write the PDF file \"%1\"").arg(path));
    const qreal scale = Resolution / 25.4;
    const QTransform mmToDevice = QTransform::fromScale(scale, scale);
    for (int index = 0; index < document.pageCount(); ++index) {
        if (index > 0 && !writer.newPage())
            throw ReportError(QStringLiteral("Cannot write the PDF file \"%1\"").arg(path));
        paintPage(painter, document, index, mmToDevice);
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("Cannot write the PDF file \"%1\"").arg(path));
}

} // namespace report
