#pragma once

#include "report/ReportError.h"

#include <QIODevice>
#include <QString>

#include <functional>

namespace report {

class Document;

// The PDF file asked for could not be written: `path` is that file, `cause` the system's reason.
class PdfWriteError : public ReportError {
public:
    PdfWriteError(const QString& path, const QString& cause)
        : ReportError(QStringLiteral("Cannot write the PDF file \"%1\": %2").arg(path, cause))
        , path_(path)
        , cause_(cause) {}

    const QString& path() const { return path_; }
    const QString& cause() const { return cause_; }

private:
    QString path_;
    QString cause_;
};

// Called after each page written, with the count of pages written so far; returning false stops
// the writing, which then throws OutputCancelled (a file asked for by path is not put in place).
using PageProgress = std::function<bool(int pages)>;

// Thrown when a PageProgress callback asked to stop.
struct OutputCancelled {};

// Writes every page of the document to a PDF file, without any dialog, at the document's paper
// size with no margins of its own (the layout already holds them). Text stays text (selectable,
// extractable). The pages go to a file beside `path` that replaces it only once complete, so a
// failure leaves an existing file as it was and no other behind. Throws PdfWriteError when the
// file cannot be written.
void writePdf(const Document& document, const QString& path, const PageProgress& progress = {});

// The same pages written to `device`, open for writing, which its caller flushes and closes.
// Throws ReportError when the device refuses them.
void writePdf(const Document& document, QIODevice& device, const PageProgress& progress = {});

} // namespace report
