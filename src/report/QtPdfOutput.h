#pragma once

#include <QIODevice>

namespace report {

class Document;

// The document's pages painted into a PDF through Qt's own writer (QPdfWriter and the page
// painter), as the screen and the printer are painted. The report's PDF output no longer uses it
// (see PdfWriter, several times faster); it stays so the benchmark can compare the two on the
// same pages. Throws ReportError when the device refuses the pages.
void writePdfThroughQt(const Document& document, QIODevice& device);

} // namespace report
