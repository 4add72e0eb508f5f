#pragma once

class QPrinter;
class QString;
class QWidget;

namespace report {

class Document;

// Sends a document to a printer. print() shows Qt's print dialog first (which also offers
// printing to a file) and prints the chosen page range when it is accepted; it returns whether
// anything was printed. printTo() prints pages fromPage..toPage (0: first, last) to a printer
// without a dialog, on the whole sheet in the report's paper and orientation. The printer's
// document name, hence a PDF's title, is the document's title. Both throw
// ReportError when the printer cannot start.
bool print(const Document& document, QWidget* parent);
// The file the print dialog proposes for printing to a file: the document's title (characters a
// file name cannot hold become "-") with ".pdf", in the user's documents folder (made when it is
// missing; the home folder when it cannot be).
QString proposedFileName(const Document& document);
// The same for any file: `title` made fit for a file name, with `suffix` ("pdf", "xlsx" ...).
QString proposedFileName(const QString& title, const QString& suffix);
void printTo(const Document& document, QPrinter& printer, int fromPage = 0, int toPage = 0);

} // namespace report
