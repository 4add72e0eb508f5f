#include "report/PrinterOutput.h"

#include "report/DisplayList.h"
#include "report/PagePainter.h"
#include "report/ReportError.h"
#include "report/Units.h"

#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>

namespace report {

namespace {

// The layout already holds the margins: print on the whole sheet, in the report's orientation.
void setUp(QPrinter& printer, const Document& document) {
    const PageSetup& setup = document.pageSetup();
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(setup.paper), setup.orientation, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(document.title());
}

} // namespace

void printTo(const Document& document, QPrinter& printer, int fromPage, int toPage) {
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? std::min(toPage, document.pageCount()) : document.pageCount();
    setUp(printer, document);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Cannot print \"%1\"").arg(document.title()));
    // With full-page printing the painter's origin is the paper's corner, as in the layout.
    const qreal scale = printer.resolution() / MmPerInch;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        paintPage(painter, document, page - 1, QTransform::fromScale(scale, scale));
    }
    painter.end();
}

bool print(const Document& document, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, document);
    printer.setFromTo(1, document.pageCount());
    // A file name makes the printer a PDF printer; where there is a real printer, the default one
    // stays the one chosen and the file is only proposed.
    printer.setOutputFileName(proposedFileName(document));
    printer.setOutputFormat(QPrinter::NativeFormat);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, document.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const bool range = printer.printRange() == QPrinter::PageRange;
    printTo(document, printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    return true;
}

QString proposedFileName(const Document& document) {
    return proposedFileName(document.title(), QStringLiteral("pdf"));
}

QString proposedFileName(const QString& title, const QString& suffix) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::homePath();
    QString name = title.trimmed();
    static const QRegularExpression forbidden(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    name.replace(forbidden, QStringLiteral("-"));
    if (name.isEmpty())
        name = QStringLiteral("print");
    return QDir(folder).filePath(name + u'.' + suffix);
}

} // namespace report
