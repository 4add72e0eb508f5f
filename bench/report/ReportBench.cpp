// Measures the report engine on a grouped landscape report: two group levels with sums, a
// detail of twenty columns, page N of M. Figures: generation time, pages, display-list bytes
// per page (held in memory, and in the page store's file), peak resident memory, PDF time and, in
// the same run, the same pages through Qt's PDF writer (the output's before), and the time of a
// bare loop that draws the same texts at the same places into a PDF with no engine (engine / bare
// is the ratio to watch). With CORVANTA_BENCH_PDF_DIR set, the PDFs are left in that folder to be
// looked at.

#include "report/DisplayList.h"
#include "report/Generator.h"
#include "report/MemoryDataSource.h"
#include "report/PdfOutput.h"
#include "report/QtPdfOutput.h"
#include "report/Report.h"
#include "report/TextMeasurer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace report;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Resident and peak resident memory in MiB, from /proc (Linux).
std::pair<double, double> memoryMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    double rss = 0;
    double peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            const auto kib = [&] {
                return line.simplified().split(' ').value(1).toDouble() / 1024.0;
            };
            if (line.startsWith("VmRSS:"))
                rss = kib();
            else if (line.startsWith("VmHWM:"))
                peak = kib();
        }
    }
    return {rss, peak};
}

const char* const Columns[] = {"COST_OBJECT",   "CUSTOMER",  "COMPANY", "KIND",      "SPECIES",
                               "ISSUED",        "KEY",       "NUMBER",  "AGENT",     "DUE_ORIGINAL",
                               "DUE",           "BANK",      "VALUE",   "ABATEMENT", "PENDING",
                               "SURCHARGES",    "DISCOUNTS", "UPDATED", "SETTLED",   "GROSS",
                               "SETTLED_VALUE", "LATE_DAYS"};

void fillRows(MemoryDataSource& source, int rows) {
    const QDate base(2024, 1, 1);
    QList<QVariantList> data;
    data.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const int costObject = i * 5 / rows;
        const int customer = i / 15;
        const double value = 100.0 + (i * 37 % 9000) + (i % 100) / 100.0;
        data.append({QStringLiteral("Cost object %1").arg(costObject),
                     QStringLiteral("Customer %1 Ltda").arg(customer),
                     1 + i % 3,
                     QStringLiteral("DP"),
                     QStringLiteral("DM"),
                     base.addDays(i % 300),
                     100000 + i,
                     QStringLiteral("%1/%2").arg(5000 + i).arg(i % 4 + 1),
                     QStringLiteral("Agent %1").arg(i % 40),
                     base.addDays(i % 300 + 30),
                     base.addDays(i % 300 + 45),
                     QStringLiteral("%1").arg(i % 900 + 1),
                     value,
                     i % 7 == 0 ? 12.5 : 0.0,
                     value * 0.8,
                     value * 0.01,
                     value * 0.02,
                     value * 0.99,
                     i % 3 == 0 ? QVariant(base.addDays(i % 200)) : QVariant(),
                     value * 0.2,
                     value * 0.19,
                     i % 5 == 0 ? QVariant() : QVariant(i % 60)});
    }
    source.setRows(data);
}

void buildReport(Report& report, MemoryDataSource& source) {
    report.setName(QStringLiteral("Benchmark"));
    report.pageSetup().orientation = QPageLayout::Landscape;
    report.pageSetup().marginsMm = QMarginsF(3.81, 6.35, 1.27, 11.684);
    report.setDataSource(&source);
    const FontSpec small{QStringLiteral("Arial"), 6, false, false, false, Qt::black};
    const FontSpec bold{QStringLiteral("Arial"), 8, true, false, false, Qt::black};

    Band& header = report.pageHeader();
    header.setHeight(20);
    header.add<Label>(QRectF(180, 0, 100, 8), QStringLiteral("Títulos Receber"))
        ->setFont(FontSpec{QStringLiteral("Arial"), 20, true, false, false, Qt::black});
    header.add<Line>(QRectF(0, 15.6, 291, 0));
    for (int c = 2; c < 22; ++c)
        header.add<Label>(QRectF(2.4 + (c - 2) * 14.4, 16, 14, 3), QString::fromLatin1(Columns[c]))
            ->setFont(small);

    Band& footer = report.pageFooter();
    footer.setHeight(4.2);
    footer.add<Line>(QRectF(0, 0, 291, 0));
    footer.add<Label>(QRectF(4, 0.5, 40, 3.5), QStringLiteral("Corvanta Software"));
    footer.add<SystemValue>(QRectF(222.5, 0.5, 30, 3.5), SystemValue::Value::GenerationDateTime);
    footer.add<SystemValue>(QRectF(250, 0.5, 36.3, 3.5), SystemValue::Value::PageNOfM)
        ->setAlignment(Qt::AlignRight);

    Group& costObject = report.addGroup(QStringLiteral("COST_OBJECT"));
    costObject.setKeepTogether(true);
    costObject.setReprintHeader(true);
    costObject.header().setHeight(5);
    costObject.header()
        .add<Label>(QRectF(0, 0.5, 30, 4), QStringLiteral("Objeto de Custo:"))
        ->setFont(bold);
    costObject.header()
        .add<DataText>(QRectF(30, 0.5, 100, 4), QStringLiteral("COST_OBJECT"))
        ->setFont(bold);

    Group& customer = report.addGroup(QStringLiteral("CUSTOMER"));
    customer.setReprintHeader(true);
    customer.header().setHeight(4);
    customer.header().add<FilledRect>(QRectF(0, 0, 291, 4), QColor(0xE9, 0xE9, 0xE9));
    customer.header()
        .add<Label>(QRectF(1, 0.3, 12, 3.5), QStringLiteral("Cliente:"))
        ->setFont(bold);
    customer.header()
        .add<DataText>(QRectF(14, 0.3, 81, 3.5), QStringLiteral("CUSTOMER"))
        ->setFont(bold);
    customer.footer().setHeight(4);
    customer.footer().add<Line>(QRectF(0, 0, 291, 0));

    Band& detail = report.detail();
    detail.setHeight(2.6);
    Band& summary = report.summary();
    summary.setHeight(6);
    summary.add<Label>(QRectF(150, 1, 20, 3), QStringLiteral("Total Geral"))->setFont(small);
    for (int c = 2; c < 22; ++c) {
        const QString column = QString::fromLatin1(Columns[c]);
        const QRectF box(2.4 + (c - 2) * 14.4, 0, 14, 2.6);
        const bool money = c >= 12 && c <= 20 && c != 18;
        auto* text = detail.add<DataText>(box, column, money ? QStringLiteral(",0.00") : QString());
        text->setFont(small);
        if (money || c == 6) {
            text->setAlignment(Qt::AlignRight);
        }
        if (money) {
            customer.footer()
                .add<SumValue>(QRectF(box.x(), 0.5, box.width(), 3), column, &customer,
                               QStringLiteral("#,0.00;-#,0.00"))
                ->setFont(small);
            summary
                .add<SumValue>(QRectF(box.x(), 3, box.width(), 3), column, nullptr,
                               QStringLiteral("#,0.00;-#,0.00"))
                ->setFont(small);
        }
    }
}

struct BareText {
    QString text;
    QPointF baseline; // mm
    int font;
};

// The same texts at the same places, drawn straight into a PDF: the floor any engine stands on.
double bareLoop(const Document& document, const QString& path) {
    std::vector<std::vector<BareText>> pages(size_t(document.pageCount()));
    std::vector<QFont> fonts;
    for (int index = 0; index < document.pageCount(); ++index) {
        const Page& page = document.page(index);
        for (const Primitive& p : page.primitives()) {
            if (p.kind != PrimitiveKind::Text)
                continue;
            const FontEntry& font = document.font(p.style);
            while (fonts.size() <= p.style)
                fonts.push_back(QFont());
            fonts[p.style] = font.font;
            pages[size_t(index)].push_back(
                {page.text(p).toString(), QPointF(p.x, p.y + font.ascentMm), p.style});
        }
    }
    const auto start = Clock::now();
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter painter(&writer);
    const qreal scale = 1200 / 25.4 / TextMeasurer::UnitsPerMm;
    painter.setTransform(QTransform::fromScale(scale, scale));
    for (size_t index = 0; index < pages.size(); ++index) {
        if (index > 0)
            writer.newPage();
        int current = -1;
        for (const BareText& t : pages[index]) {
            if (t.font != current) {
                painter.setFont(fonts[size_t(t.font)]);
                current = t.font;
            }
            painter.drawText(t.baseline * TextMeasurer::UnitsPerMm, t.text);
        }
    }
    painter.end();
    return secondsSince(start);
}

} // namespace

int main(int argc, char** argv) {
    // The benchmark draws no window: without a display it runs offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int rows = 10000;
    if (argc > 1)
        rows = std::atoi(argv[1]);
    else if (const char* env = std::getenv("CORVANTA_BENCH_ROWS"))
        rows = std::atoi(env);

    MemoryDataSource source;
    {
        QStringList fields;
        for (const char* column : Columns)
            fields << QString::fromLatin1(column);
        source = MemoryDataSource(fields);
    }
    fillRows(source, rows);
    Report report;
    buildReport(report, source);

    const auto [rssBefore, peakBefore] = memoryMiB();
    auto start = Clock::now();
    const GenerationResult result = generate(report);
    const double generation = secondsSince(start);
    const auto [rssAfter, peakAfter] = memoryMiB();
    const Document& document = *result.document;
    const int pages = document.pageCount();

    QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("CORVANTA_BENCH_PDF_DIR");
    const QDir dir(kept.isEmpty() ? temporary.path() : kept);
    start = Clock::now();
    writePdf(document, dir.filePath(QStringLiteral("engine.pdf")));
    const double pdf = secondsSince(start);
    const auto [rssPdf, peakPdf] = memoryMiB();
    start = Clock::now();
    {
        QFile file(dir.filePath(QStringLiteral("qt.pdf")));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        writePdfThroughQt(document, file);
    }
    const double qtPdf = secondsSince(start);
    const double bare = bareLoop(document, dir.filePath(QStringLiteral("bare.pdf")));

    std::printf("rows                      %d\n", rows);
    std::printf("pages                     %d\n", pages);
    std::printf("generation                %.3f s (%.2f ms/page, %.2f us/row)\n", generation,
                1000.0 * generation / pages, 1e6 * generation / rows);
    std::printf("display list in memory    %.1f KiB/page (%.1f MiB in all)\n",
                document.pageBytes() / 1024.0 / pages, document.pageBytes() / 1048576.0);
    std::printf("display list in its file  %.1f KiB/page (%.1f MiB in all)\n",
                document.storedPageBytes() / 1024.0 / pages,
                document.storedPageBytes() / 1048576.0);
    std::printf(
        "resident growth           %.1f MiB (%.1f KiB/page); peak %.1f MiB before, %.1f after "
        "generation\n",
        rssAfter - rssBefore, (rssAfter - rssBefore) * 1024.0 / pages, peakBefore, peakAfter);
    std::printf("pdf output                %.3f s (%.2f ms/page); peak after %.1f MiB (rss %.1f)\n",
                pdf, 1000.0 * pdf / pages, peakPdf, rssPdf);
    std::printf("pdf through Qt's writer   %.3f s (%.2f ms/page; %.1f x the pdf output's time)\n",
                qtPdf, 1000.0 * qtPdf / pages, qtPdf / pdf);
    std::printf("engine (generation + pdf) %.3f s\n", generation + pdf);
    std::printf("bare loop (texts to pdf)  %.3f s\n", bare);
    std::printf("ratio engine / bare       %.2f\n", (generation + pdf) / bare);
    return 0;
}
