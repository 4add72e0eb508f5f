/*
 * Turns a chart's categories and series into rectangles, lines and texts appended to a primitive
 * list. The value scale is fixed first because bar heights and scale texts both depend on it; the
 * legend then takes a strip off the top of the box, and what is left after the text margins
 * becomes the plot. Drawing goes through one painter, which shares the font, its line height and
 * the document's colour and pen tables.
 */
#include "report/BarChartLayout.h"

#include "report/Components.h"
#include "report/DisplayFormat.h"
#include "report/DisplayList.h"
#include "report/TextMeasurer.h"
#include "report/Units.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// The smallest of 1, 2, 2.5, 5 times a power of ten at or above the value: a scale people read at
// a glance.
double roundTop(double value) {
    // With no positive value the scale runs from 0 to 1, which keeps log10 off zero and the later
    // division by the scale top valid.
    if (value <= 0)
        return 1;
    // For 37 the power is 10, the steps tried are 10, 20, 25 and 50, and 50 is returned.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double step : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        // The tolerance absorbs rounding noise: 20.000000000000004 still gets 20 and not 25.
        if (step * power >= value * (1 - 1e-12))
            return step * power;
    }
    return 10 * power;
}

// Keeps references to its arguments, so it must not outlive the layout call that made it.
class Painter {
public:
    Painter(PrimitiveList& out, Document& document, TextMeasurer& measurer, quint16 font)
        : out_(out)
        , document_(document)
        , measurer_(measurer)
        , font_(font)
        , lineHeight_(float(measurer.font(font).lineHeightMm)) {}

    float lineHeight() const { return lineHeight_; }
    qreal width(const QString& text) { return measurer_.widthMm(font_, text); }

    void text(const QString& text, qreal left, qreal width, float y, quint8 align) {
        // The legend can pass a negative width near the right edge; such a text is dropped.
        if (text.isEmpty() || width <= 0)
            return;
        const TextMeasurer::Placement placed =
            measurer_.place(font_, text, left, width, align, true);
        if (placed.length > 0)
            out_.addText(float(placed.xMm), y, float(placed.widthMm), lineHeight_, font_,
                         align | (placed.cut ? TextFlag::Cut : 0),
                         QStringView(text).mid(placed.start, placed.length));
    }

    void rect(qreal x, qreal y, qreal w, qreal h, const QColor& color) {
        Primitive p;
        p.kind = PrimitiveKind::FillRect;
        p.x = float(x);
        p.y = float(y);
        p.w = float(w);
        p.h = float(h);
        p.style = document_.colorIndex(color);
        out_.add(p);
    }

    void line(qreal x1, qreal y1, qreal x2, qreal y2, const QColor& color, qreal widthPt) {
        // For lines, w and h hold the signed offset to the end point, not a size.
        Primitive p;
        p.kind = PrimitiveKind::Line;
        p.x = float(x1);
        p.y = float(y1);
        p.w = float(x2 - x1);
        p.h = float(y2 - y1);
        p.style = document_.penIndex(PenEntry{widthPt * MmPerPoint, color});
        out_.add(p);
    }

private:
    PrimitiveList& out_;
    Document& document_;
    TextMeasurer& measurer_;
    quint16 font_;
    float lineHeight_;
};

} // namespace

void layoutBarChart(const BarChart& chart, float top, PrimitiveList& out, Document& document,
                    TextMeasurer& measurer, quint16 font, const FormatSettings& format) {
    const QRectF box = chart.geometry().translated(0, top);
    const QStringList& categories = chart.categories();
    const QList<BarChart::Series>& series = chart.series();
    // Also keeps the divisions by both counts below from meeting zero.
    if (categories.isEmpty() || series.isEmpty())
        return;
    Painter paint(out, document, measurer, font);
    const float line = paint.lineHeight();
    const auto valueText = [&](double value) {
        return formatValue(QVariant(value), chart.valueFormat(), format);
    };

    double largest = 0;
    for (const BarChart::Series& s : series) {
        for (const double v : s.values)
            largest = std::max(largest, v);
    }
    const double scaleTop = roundTop(largest);

    qreal y = box.top();
    const bool legend = std::any_of(series.begin(), series.end(),
                                    [](const BarChart::Series& s) { return !s.name.isEmpty(); });
    if (legend) {
        qreal x = box.left();
        for (const BarChart::Series& s : series) {
            const qreal swatch = line * 0.7;
            paint.rect(x, y + (line - swatch) / 2, swatch, swatch, s.color);
            const qreal w = paint.width(s.name);
            paint.text(s.name, x + swatch + 1, std::min(w, box.right() - x - swatch - 1), float(y),
                       TextFlag::AlignLeft);
            // Advances by the uncut width, so a name that had to be cut ends the legend.
            x += swatch + 1 + w + 4;
            if (x >= box.right())
                break;
        }
        y += line + 1;
    }

    // Room for the scale's widest text on the left, the category names below, the bars' values
    // above the tallest bar.
    const QString topText = valueText(scaleTop);
    // The 1.5 mm gap to the axis is taken off again when the scale texts are placed.
    const qreal scaleWidth = std::max(paint.width(topText), paint.width(valueText(0))) + 1.5;
    const qreal plotLeft = box.left() + scaleWidth;
    const qreal plotRight = box.right();
    const qreal plotTop = y + line;
    const qreal plotBottom = box.bottom() - line - 0.8;
    // A box too small for a plot keeps only the legend already added.
    if (plotRight - plotLeft <= 0 || plotBottom - plotTop <= 0)
        return;
    const qreal plotHeight = plotBottom - plotTop;

    const QColor rule(0xC8, 0xC8, 0xC8);
    constexpr int steps = 4;
    for (int i = 0; i <= steps; ++i) {
        // A top of 50 gives 0, 12.5, 25, 37.5 and 50; the zero step gets a text but no rule, as
        // the axis runs there.
        const qreal ry = plotBottom - plotHeight * i / steps;
        if (i > 0)
            paint.line(plotLeft, ry, plotRight, ry, rule, 0.4);
        paint.text(valueText(scaleTop * i / steps), box.left(), scaleWidth - 1.5,
                   float(ry - line / 2), TextFlag::AlignRight);
    }

    // A 100 mm plot with 4 categories and 2 series gives slots of 25, groups of 17.5 and bars of
    // 8.75, leaving 3.75 free on each side.
    const qreal slot = (plotRight - plotLeft) / categories.size();
    const qreal group = slot * 0.7;
    const qreal bar = group / series.size();
    for (qsizetype c = 0; c < categories.size(); ++c) {
        const qreal slotLeft = plotLeft + slot * c;
        for (qsizetype s = 0; s < series.size(); ++s) {
            const double value = series[s].values.value(c, 0.0);
            const qreal x = slotLeft + (slot - group) / 2 + bar * s;
            // Zero, negative and missing values draw no bar, yet their text still prints just
            // above the baseline.
            const qreal height = value > 0 ? plotHeight * value / scaleTop : 0;
            if (height > 0)
                paint.rect(x, plotBottom - height, bar, height, series[s].color);
            // A value may be wider than its bar: it takes the room of the whole slot when it is
            // the only series.
            const qreal room = series.size() == 1 ? slot : bar;
            const qreal left = series.size() == 1 ? slotLeft : x;
            paint.text(valueText(value), left, room, float(plotBottom - height - line),
                       TextFlag::AlignCenter);
        }
        paint.text(categories[c], slotLeft, slot, float(plotBottom + 0.8), TextFlag::AlignCenter);
    }
    paint.line(plotLeft, plotTop - line, plotLeft, plotBottom, Qt::black, 0.5);
    paint.line(plotLeft, plotBottom, plotRight, plotBottom, Qt::black, 0.75);
}

} // namespace report
