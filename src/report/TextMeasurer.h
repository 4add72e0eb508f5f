#pragma once

#include "report/DisplayList.h"
#include "report/FontSpec.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace report {

// The one text policy shared by layout and every output device, so that a text measures, breaks
// and lands the same on screen, printer and PDF.
//
// Fonts are sized in layout text units of a micrometre (pixel size = points converted to µm), an
// exact, device-independent size; painters scale their world transform to µm and draw with the
// same QFont. Hinting is off (advances scale linearly) and kerning is off, so a line's width is
// the sum of its characters' advances: that lets plain one-line texts be measured from a cached
// advance table, while wrapped text goes through QTextLayout with the same font.
class TextMeasurer {
public:
    static constexpr qreal UnitsPerMm = 1000.0;

    struct Line {
        qsizetype start = 0;
        qsizetype length = 0;
        qreal widthMm = 0;
    };

    explicit TextMeasurer(Document& document);
    ~TextMeasurer();

    static QFont makeFont(const FontSpec& spec);

    // The document's index of the font (added on first use).
    quint16 fontIndex(const FontSpec& spec);
    const FontEntry& font(quint16 index) const { return document_.font(index); }

    qreal widthMm(quint16 font, QStringView text);
    // Breaks text into lines no wider than widthMm, at word boundaries where possible (a word
    // wider than the line is broken anywhere); explicit line breaks are kept. Line texts exclude
    // trailing blanks and the break characters.
    QList<Line> wrap(quint16 font, const QString& text, qreal widthMm);

    // A one-line text set in a box: a part of the text (all of it unless cut), where it starts
    // and how wide it is.
    struct Placement {
        qsizetype start = 0;
        qsizetype length = 0;
        qreal xMm = 0;
        qreal widthMm = 0;
        bool cut = false;
    };
    // Places text in the box from leftMm, boxWidthMm wide, by its alignment (a TextFlag::Align
    // value). With clip, a text wider than the box keeps only its whole characters (grapheme
    // clusters) that lie inside the box, each where the alignment of the whole line put it.
    Placement place(quint16 font, QStringView text, qreal leftMm, qreal boxWidthMm, quint8 align,
                    bool clip);

private:
    struct Cache {
        QFontMetricsF metrics;
        std::array<float, 0x250> advances{}; // < 0 while unknown
        explicit Cache(const QFont& font);
    };

    Document& document_;
    QHash<FontSpec, quint16> indexBySpec_;
    std::vector<std::unique_ptr<Cache>> caches_;
};

} // namespace report
