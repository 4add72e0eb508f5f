#include "report/TextMeasurer.h"

#include "report/Units.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace report {

namespace {

// How far a character may stand past an edge and still count as inside: rounding, not ink.
constexpr qreal EdgeToleranceMm = 1e-3;

bool isWhite(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

TextMeasurer::Cache::Cache(const QFont& font)
    : metrics(font) {
    advances.fill(-1.0f);
}

TextMeasurer::TextMeasurer(Document& document)
    : document_(document) {}

TextMeasurer::~TextMeasurer() = default;

QFont TextMeasurer::makeFont(const FontSpec& spec) {
    QFont font(spec.family);
    font.setPixelSize(std::max(1, int(std::lround(spec.pointSize * MmPerPoint * UnitsPerMm))));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

quint16 TextMeasurer::fontIndex(const FontSpec& spec) {
    const auto found = indexBySpec_.constFind(spec);
    if (found != indexBySpec_.cend())
        return found.value();
    FontEntry entry;
    entry.spec = spec;
    entry.font = makeFont(spec);
    auto cache = std::make_unique<Cache>(entry.font);
    entry.ascentMm = cache->metrics.ascent() / UnitsPerMm;
    entry.lineHeightMm = cache->metrics.height() / UnitsPerMm;
    const quint16 index = document_.addFont(std::move(entry));
    if (caches_.size() <= index)
        caches_.resize(index + 1);
    caches_[index] = std::move(cache);
    indexBySpec_.insert(spec, index);
    return index;
}

qreal TextMeasurer::widthMm(quint16 font, QStringView text) {
    Cache& cache = *caches_.at(font);
    qreal units = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code >= cache.advances.size())
            return cache.metrics.horizontalAdvance(text.toString()) / UnitsPerMm;
        float& advance = cache.advances[code];
        if (advance < 0)
            advance = float(cache.metrics.horizontalAdvance(c));
        units += advance;
    }
    return units / UnitsPerMm;
}

QList<TextMeasurer::Line> TextMeasurer::wrap(quint16 font, const QString& text, qreal widthMm) {
    QList<Line> lines;
    // Same length as text, so that line positions index the caller's text too.
    QString prepared = text;
    for (qsizetype i = 0; i < prepared.size(); ++i) {
        if (prepared.at(i) == QLatin1Char('\r'))
            prepared[i] = i + 1 < prepared.size() && prepared.at(i + 1) == QLatin1Char('\n')
                              ? QChar(QLatin1Char(' '))
                              : QChar(QChar::LineSeparator);
        else if (prepared.at(i) == QLatin1Char('\n'))
            prepared[i] = QChar::LineSeparator;
    }

    QTextLayout layout(prepared, document_.font(font).font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(widthMm * UnitsPerMm);
        Line out;
        out.start = line.textStart();
        out.length = line.textLength();
        while (out.length > 0 && (isWhite(prepared.at(out.start + out.length - 1)) ||
                                  prepared.at(out.start + out.length - 1) == QChar::LineSeparator))
            --out.length;
        out.widthMm = this->widthMm(font, QStringView(prepared).mid(out.start, out.length));
        lines.append(out);
    }
    layout.endLayout();
    return lines;
}

TextMeasurer::Placement TextMeasurer::place(quint16 font, QStringView text, qreal leftMm,
                                            qreal boxWidthMm, quint8 align, bool clip) {
    Placement placement;
    placement.length = text.size();
    placement.widthMm = widthMm(font, text);
    switch (align & TextFlag::AlignMask) {
    case TextFlag::AlignRight:
        placement.xMm = leftMm + boxWidthMm - placement.widthMm;
        break;
    case TextFlag::AlignCenter:
        placement.xMm = leftMm + (boxWidthMm - placement.widthMm) / 2;
        break;
    default:
        placement.xMm = leftMm;
        break;
    }
    if (!clip || placement.widthMm <= boxWidthMm + EdgeToleranceMm)
        return placement;

    // Advances add up (no kerning), so each character stands where it stood in the whole line.
    const qreal rightMm = leftMm + boxWidthMm;
    qsizetype first = -1;
    qsizetype last = 0;
    qreal firstX = 0;
    qreal x = placement.xMm;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    for (qsizetype to = clusters.toNextBoundary(); to > 0; to = clusters.toNextBoundary()) {
        const qreal end = x + widthMm(font, text.mid(from, to - from));
        if (x >= leftMm - EdgeToleranceMm && end <= rightMm + EdgeToleranceMm) {
            if (first < 0) {
                first = from;
                firstX = x;
            }
            last = to;
        }
        x = end;
        from = to;
    }
    placement.cut = true;
    placement.start = first < 0 ? 0 : first;
    placement.length = first < 0 ? 0 : last - first;
    placement.xMm = first < 0 ? leftMm : firstX;
    placement.widthMm = widthMm(font, text.mid(placement.start, placement.length));
    return placement;
}

} // namespace report
