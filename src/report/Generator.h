#pragma once

#include "report/DisplayFormat.h"
#include "report/DisplayList.h"

#include <QDateTime>
#include <functional>
#include <memory>

namespace report {

class Report;

struct GenerationProgress {
    int pages = 0;   // pages finished so far
    qint64 rows = 0; // rows of the report's own source read so far
};

struct GenerateOptions {
    FormatSettings format;
    // The generation date-time printed by system values; the current time when invalid.
    QDateTime now;
    // Called after each finished page, on the generating thread. Return false to cancel. The
    // callback decides how to show progress; the engine never runs an event loop itself.
    std::function<bool(const GenerationProgress&)> progress;
};

struct GenerationResult {
    std::shared_ptr<const Document> document; // null when cancelled
    bool cancelled = false;
};

// Generates every page of the report in one pass over its data, then fills the page numbers.
//
// Order of work: the report's before-print event, the source opened (if not open yet) and every
// column the bands use checked against it, then the pages. Sources set to close when done are
// closed at the end, also on failure or cancellation.
// Throws ReportError for a template the data cannot feed (a missing column, a sum reset by a
// group of another report); exceptions thrown by events pass through unchanged.
GenerationResult generate(Report& report, const GenerateOptions& options = {});

} // namespace report
