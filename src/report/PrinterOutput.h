#pragma once

class QPrinter;
class QWidget;

namespace report {

class Document;

// Sends a document to a printer. print() shows Qt's print dialog first (which also offers
// printing to a file) and prints the chosen page range when it is accepted; it returns whether
// anything was printed. printTo() prints pages fromPage..toPage (0: first, last) to a printer
// without a dialog, on the whole sheet in the report's paper and orientation. Both throw
// ReportError when the printer cannot start.
bool print(const Document& document, QWidget* parent);
void printTo(const Document& document, QPrinter& printer, int fromPage = 0, int toPage = 0);

} // namespace report
