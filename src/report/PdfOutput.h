#pragma once

#include <QString>

namespace report {

class Document;

// Writes every page of the document to a PDF file, without any dialog, at the document's paper
// size with no margins of its own (the layout already holds them). Text stays text (selectable,
// extractable). The pages go to a file beside `path` that replaces it only once complete, so a
// failure leaves an existing file as it was and no other behind. Throws ReportError when the file
// cannot be written.
void writePdf(const Document& document, const QString& path);

} // namespace report
