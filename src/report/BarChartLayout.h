#pragma once

#include <QtGlobal>

namespace report {

class BarChart;
class Document;
class PrimitiveList;
class TextMeasurer;
struct FormatSettings;

// Lays a bar chart out into filled rectangles, rules and texts, its box moved down by `top` (the
// band's coordinates), its texts in `font`.
void layoutBarChart(const BarChart& chart, float top, PrimitiveList& out, Document& document,
                    TextMeasurer& measurer, quint16 font, const FormatSettings& format);

} // namespace report
