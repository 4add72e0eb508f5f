#include "report/TextMeasurer.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using report::Document;
using report::FontSpec;
using report::TextMeasurer;

namespace {

// The fast width (a sum of cached advances) must be what the painters' shaping gives, or
// right-aligned amounts drift between layout, screen and PDF.
TEST(TextMeasurer, CachedWidthEqualsShapedWidth) {
    Document document;
    TextMeasurer measurer(document);
    for (const FontSpec& spec :
         {FontSpec{QStringLiteral("Arial"), 6, false, false, false, Qt::black},
          FontSpec{QStringLiteral("Arial"), 8, true, true, false, Qt::black}}) {
        const quint16 font = measurer.fontIndex(spec);
        const QFontMetricsF metrics(measurer.font(font).font);
        for (const QString& text :
             {QStringLiteral("1.234.567,89"), QStringLiteral("11/11/2011"),
              QStringLiteral("AVATAR Tío Wałęsa"), QStringLiteral("office fi fl")}) {
            EXPECT_NEAR(measurer.widthMm(font, text),
                        metrics.horizontalAdvance(text) / TextMeasurer::UnitsPerMm, 1e-4)
                << text.toStdString();
        }
    }
}

TEST(TextMeasurer, WrapsAtWordsWithinTheWidthAndKeepsLineBreaks) {
    Document document;
    TextMeasurer measurer(document);
    const quint16 font = measurer.fontIndex(FontSpec{});
    const QString text = QStringLiteral("alpha beta gamma delta epsilon\nzeta");
    const auto lines = measurer.wrap(font, text, 30.0);
    ASSERT_GE(lines.size(), 3);
    QStringList texts;
    for (const auto& line : lines) {
        EXPECT_LE(line.widthMm, 30.0);
        texts << text.mid(line.start, line.length);
    }
    EXPECT_EQ(texts.join(QLatin1Char(' ')), QStringLiteral("alpha beta gamma delta epsilon zeta"));
    EXPECT_EQ(texts.last(), QStringLiteral("zeta"));
}

} // namespace
