#include "report/Generator.h"

#include "report/Report.h"
#include "report/ReportRun.h"

namespace report {

namespace {

// Page numbers are known only once every page exists; each placeholder keeps its box and
// alignment, so filling it needs one measurement and no new layout.
void fillPageNumbers(Document& document, TextMeasurer& measurer) {
    const int count = document.pageCount();
    for (int index = 0; index < count; ++index) {
        Page& page = document.mutablePage(index);
        QString& pool = page.mutablePool();
        bool filled = false;
        for (Primitive& p : page.mutablePrimitives()) {
            if (p.kind != PrimitiveKind::Text || !(p.flags & TextFlag::PlaceholderMask))
                continue;
            QString text = pool.mid(p.ref, p.length);
            text.replace(QLatin1String("%1"), QString::number(index + 1));
            if (p.flags & TextFlag::PageNOfM)
                text.replace(QLatin1String("%2"), QString::number(count));
            const float width = float(measurer.widthMm(p.style, text));
            const quint8 align = p.flags & TextFlag::AlignMask;
            if (align == TextFlag::AlignRight)
                p.x = p.x + p.w - width;
            else if (align == TextFlag::AlignCenter)
                p.x = p.x + (p.w - width) / 2;
            p.w = width;
            p.flags = align;
            p.ref = quint32(pool.size());
            p.length = quint16(text.size());
            pool.append(text);
            filled = true;
        }
        if (filled)
            page.squeeze();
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
