#include "report/PdfWriter.h"

#include "report/PdfFile.h"
#include "report/PdfFonts.h"
#include "report/Units.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>

#include <charconv>
#include <cmath>

namespace report {

namespace {

constexpr double PointsPerMm = 72.0 / MmPerInch;

// Millimetres to the micrometre, the layout's own unit, without trailing zeros.
void appendMm(std::string& out, double mm) {
    long long v = std::llround(mm * 1000.0);
    if (v < 0) {
        out += '-';
        v = -v;
    }
    char buffer[24];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, v / 1000).ptr;
    if (const int fraction = int(v % 1000)) {
        *end++ = '.';
        *end++ = char('0' + fraction / 100);
        if (fraction % 100) {
            *end++ = char('0' + fraction / 10 % 10);
            if (fraction % 10)
                *end++ = char('0' + fraction % 10);
        }
    }
    *end++ = ' ';
    out.append(buffer, end);
}

void appendColor(std::string& out, const QColor& color) {
    for (const int c : {color.red(), color.green(), color.blue()}) {
        if (c == 0 || c == 255) {
            out += c ? "1 " : "0 ";
        } else {
            char buffer[16];
            const int length = std::snprintf(buffer, sizeof buffer, "%.4g ", c / 255.0);
            out.append(buffer, size_t(length));
        }
    }
}

void appendGlyph(std::string& out, quint16 glyph) {
    static const char Hex[] = "0123456789ABCDEF";
    const char digits[4] = {Hex[glyph >> 12], Hex[(glyph >> 8) & 0xF], Hex[(glyph >> 4) & 0xF],
                            Hex[glyph & 0xF]};
    out.append(digits, 4);
}

std::string objectReference(int object) {
    return std::to_string(object) + " 0 R";
}

} // namespace

// The text object open in the page's content and the font it is set in.
struct PdfWriter::TextState {
    bool open = false;
    int face = -1;
    float sizeMm = 0;
};

PdfWriter::PdfWriter(QIODevice& device, const PageSetup& setup, const QString& title)
    : file_(std::make_unique<PdfFile>(device))
    , fonts_(std::make_unique<PdfFonts>(*file_))
    , title_(title) {
    catalog_ = file_->reserve();
    pageTree_ = file_->reserve();
    resources_ = file_->reserve();
    // The paper in whole points, as print dialogs and Qt give it; the layout's millimetres are
    // mapped from its top-left corner.
    const QRectF paper =
        QPageLayout(QPageSize(setup.paper), setup.orientation, QMarginsF()).fullRectPoints();
    mediaBox_ = "[0 0 " + std::to_string(qRound(paper.width())) + ' ' +
                std::to_string(qRound(paper.height())) + ']';
    char transform[96];
    std::snprintf(transform, sizeof transform, "%.6f 0 0 %.6f 0 %d cm\n", PointsPerMm, -PointsPerMm,
                  qRound(paper.height()));
    pageStart_ = transform;
    content_.reserve(64 * 1024);
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::setFill(const QColor& color) {
    const QRgb rgb = color.rgb() | 0x01000000; // never equal to "none yet" (0)
    if (fill_ == rgb)
        return;
    fill_ = rgb;
    appendColor(content_, color);
    content_ += "rg\n";
}

void PdfWriter::setStroke(const QColor& color) {
    const QRgb rgb = color.rgb() | 0x01000000;
    if (stroke_ == rgb)
        return;
    stroke_ = rgb;
    appendColor(content_, color);
    content_ += "RG\n";
}

void PdfWriter::endText(TextState& state) {
    if (state.open) {
        content_ += "ET\n";
        state.open = false;
    }
}

void PdfWriter::writeText(const Document& document, const Page& page, const Primitive& p,
                          TextState& state) {
    const FontEntry& font = document.font(p.style);
    const QStringView text = page.text(p);
    if (text.isEmpty())
        return;
    setFill(font.spec.color);
    if (!state.open) {
        content_ += "BT\n";
        state.open = true;
    }
    const auto setFont = [&](int face, float sizeMm) {
        if (face == state.face && sizeMm == state.sizeMm)
            return;
        state.face = face;
        state.sizeMm = sizeMm;
        content_ += "/F" + std::to_string(fonts_->objectNumber(face)) + ' ';
        appendMm(content_, sizeMm);
        content_ += "Tf\n";
    };
    const double baseline = p.y + font.ascentMm;
    glyphs_.clear();
    const int face = fonts_->directGlyphs(p.style, font, text, glyphs_);
    if (face >= 0) {
        setFont(face, float(font.font.pixelSize() / 1000.0));
        content_ += "1 0 0 -1 ";
        appendMm(content_, p.x);
        appendMm(content_, baseline);
        content_ += "Tm<";
        for (const quint16 glyph : glyphs_)
            appendGlyph(content_, glyph);
        content_ += ">Tj\n";
    } else {
        std::vector<PdfFonts::PlacedGlyph> placed;
        fonts_->shapedGlyphs(font, text, placed);
        for (const PdfFonts::PlacedGlyph& glyph : placed) {
            setFont(glyph.face, glyph.sizeMm);
            content_ += "1 0 0 -1 ";
            appendMm(content_, p.x + glyph.offsetMm.x());
            appendMm(content_, baseline + glyph.offsetMm.y());
            content_ += "Tm<";
            appendGlyph(content_, glyph.glyph);
            content_ += ">Tj\n";
        }
    }
    if (font.spec.underline) {
        // As Qt draws it: a bar of the font's line thickness below the baseline.
        const QFontMetricsF metrics(font.font);
        endText(state);
        appendMm(content_, p.x);
        appendMm(content_, baseline + (metrics.underlinePos() - metrics.lineWidth() / 2) / 1000.0);
        appendMm(content_, p.w);
        appendMm(content_, metrics.lineWidth() / 1000.0);
        content_ += "re f\n";
    }
}

int PdfWriter::imageObject(const Document& document, quint32 index) {
    const auto found = imageObjects_.constFind(index);
    if (found != imageObjects_.cend())
        return found.value();
    const QImage& source = document.image(index);
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    std::string pixels;
    pixels.reserve(size_t(rgb.width()) * size_t(rgb.height()) * 3);
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), size_t(rgb.width()) * 3);
    std::string entries = "/Type/XObject/Subtype/Image/Width " + std::to_string(rgb.width()) +
                          "/Height " + std::to_string(rgb.height()) +
                          "/ColorSpace/DeviceRGB/BitsPerComponent 8";
    if (source.hasAlphaChannel()) {
        const QImage alpha = source.convertToFormat(QImage::Format_Alpha8);
        std::string mask;
        mask.reserve(size_t(alpha.width()) * size_t(alpha.height()));
        for (int y = 0; y < alpha.height(); ++y)
            mask.append(reinterpret_cast<const char*>(alpha.constScanLine(y)),
                        size_t(alpha.width()));
        const int maskObject = file_->reserve();
        file_->writeStream(maskObject,
                           "/Type/XObject/Subtype/Image/Width " + std::to_string(alpha.width()) +
                               "/Height " + std::to_string(alpha.height()) +
                               "/ColorSpace/DeviceGray/BitsPerComponent 8",
                           mask);
        entries += "/SMask " + objectReference(maskObject);
    }
    const int object = file_->reserve();
    file_->writeStream(object, entries, pixels);
    imageObjects_.insert(index, object);
    return object;
}

void PdfWriter::writePage(const Document& document, const Page& page) {
    content_.clear();
    content_ += pageStart_;
    fill_ = 0;
    stroke_ = 0;
    TextState text;
    for (const Primitive& p : page.primitives()) {
        if (p.kind == PrimitiveKind::Text) {
            writeText(document, page, p, text);
            continue;
        }
        endText(text);
        switch (p.kind) {
        case PrimitiveKind::Text:
            break;
        case PrimitiveKind::Line: {
            const PenEntry& pen = document.pen(p.style);
            setStroke(pen.color);
            appendMm(content_, pen.widthMm);
            content_ += "w 0 J\n";
            appendMm(content_, p.x);
            appendMm(content_, p.y);
            content_ += "m ";
            appendMm(content_, p.x + p.w);
            appendMm(content_, p.y + p.h);
            content_ += "l S\n";
            break;
        }
        case PrimitiveKind::FillRect:
            setFill(document.color(p.style));
            appendMm(content_, p.x);
            appendMm(content_, p.y);
            appendMm(content_, p.w);
            appendMm(content_, p.h);
            content_ += "re f\n";
            break;
        case PrimitiveKind::CheckBox: {
            const double side = p.w;
            const double inset = side * 0.04;
            setStroke(document.color(p.style));
            appendMm(content_, side * 0.08);
            content_ += "w 2 J 0 j\n";
            appendMm(content_, p.x + inset);
            appendMm(content_, p.y + inset);
            appendMm(content_, side - 2 * inset);
            appendMm(content_, side - 2 * inset);
            content_ += "re S\n";
            if (p.flags & CheckedFlag) {
                appendMm(content_, side * 0.14);
                content_ += "w 1 J 1 j\n";
                appendMm(content_, p.x + side * 0.22);
                appendMm(content_, p.y + side * 0.52);
                content_ += "m ";
                appendMm(content_, p.x + side * 0.42);
                appendMm(content_, p.y + side * 0.74);
                content_ += "l ";
                appendMm(content_, p.x + side * 0.80);
                appendMm(content_, p.y + side * 0.26);
                content_ += "l S\n";
            }
            break;
        }
        case PrimitiveKind::Image: {
            const int object = imageObject(document, p.ref);
            content_ += "q ";
            appendMm(content_, p.w);
            content_ += "0 0 ";
            appendMm(content_, -p.h);
            appendMm(content_, p.x);
            appendMm(content_, p.y + p.h);
            content_ += "cm /I" + std::to_string(object) + " Do Q\n";
            break;
        }
        }
    }
    endText(text);
    writePageObject();
}

void PdfWriter::writePageObject() {
    const int contents = file_->reserve();
    file_->writeStream(contents, "", content_);
    const int object = file_->reserve();
    file_->writeObject(object, "<</Type/Page/Parent " + objectReference(pageTree_) + "/MediaBox" +
                                   mediaBox_ + "/Resources " + objectReference(resources_) +
                                   "/Contents " + objectReference(contents) + ">>");
    pages_.push_back(object);
}

void PdfWriter::finish() {
    // A file without pages is not a PDF readers open: like Qt's writer, one blank page.
    if (pages_.empty()) {
        content_ = pageStart_;
        writePageObject();
    }
    fonts_->writeAll();
    std::string resources = "<</ProcSet[/PDF/Text/ImageB/ImageC]/Font<<";
    for (int face = 0; face < fonts_->faceCount(); ++face) {
        const int object = fonts_->objectNumber(face);
        resources += "/F" + std::to_string(object) + ' ' + objectReference(object);
    }
    resources += ">>/XObject<<";
    for (const int object : imageObjects_)
        resources += "/I" + std::to_string(object) + ' ' + objectReference(object);
    resources += ">>>>";
    file_->writeObject(resources_, resources);

    std::string tree = "<</Type/Pages/Count " + std::to_string(pages_.size()) + "/Kids[";
    for (const int page : pages_)
        tree += objectReference(page) + ' ';
    tree += "]>>";
    file_->writeObject(pageTree_, tree);
    file_->writeObject(catalog_, "<</Type/Catalog/Pages " + objectReference(pageTree_) + ">>");

    const int info = file_->reserve();
    const QString now =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'"));
    file_->writeObject(info, "<</Title " + PdfFile::textString(title_) + "/Creator " +
                                 PdfFile::textString(QStringLiteral("Corvanta report engine")) +
                                 "/Producer " +
                                 PdfFile::textString(QStringLiteral("Corvanta report engine")) +
                                 "/CreationDate " + PdfFile::textString(now) + ">>");
    file_->finish(catalog_, info);
}

} // namespace report
