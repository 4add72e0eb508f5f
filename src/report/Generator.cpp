#include "report/Generator.h"

#include "report/Report.h"
#include "report/ReportRun.h"

namespace report {

namespace {

// Page numbers are known only once every page exists; each placeholder keeps its box and
// alignment, so filling it (and cutting it to its box) needs one measurement and no new layout.
void fillPageNumbers(Document& document, TextMeasurer& measurer) {
    const QString count = QString::number(document.pageCount());
    for (Placeholder& placeholder : document.mutablePlaceholders()) {
        Primitive& p = placeholder.primitive;
        QString text = placeholder.text;
        text.replace(QLatin1String("%1"), QString::number(placeholder.page + 1));
        if (p.flags & TextFlag::PageNOfM)
            text.replace(QLatin1String("%2"), count);
        const quint8 align = p.flags & TextFlag::AlignMask;
        const TextMeasurer::Placement placed =
            measurer.place(p.style, text, p.x, p.w, align, !(p.flags & TextFlag::AutoSize));
        p.x = float(placed.xMm);
        p.w = float(placed.widthMm);
        p.flags = align | (placed.cut ? TextFlag::Cut : 0);
        placeholder.text = text.mid(placed.start, placed.length);
    }
}

} // namespace

GenerationResult generate(Report& report, const GenerateOptions& options) {
    auto document = std::make_shared<Document>();
    document->setPageSetup(report.pageSetup());
    document->setTitle(report.documentName());
    GenerationContext context(*document);
    context.format = options.format;
    context.now = options.now.isValid() ? options.now : QDateTime::currentDateTime();
    context.progress = options.progress;
    document->setGeneratedAt(context.now);

    try {
        ReportRun run(report, context, true);
        run.run();
    } catch (const GenerationCancelled&) {
        return GenerationResult{nullptr, true};
    }
    fillPageNumbers(*document, context.measurer);
    return GenerationResult{std::move(document), false};
}

} // namespace report
