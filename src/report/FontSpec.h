#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QString>

namespace report {

// How a text component looks. Sizes are in points; the layout turns them into millimetres with
// one measuring policy (see TextMeasurer), so the same spec gives the same text on every device.
struct FontSpec {
    QString family = QStringLiteral("Arial");
    qreal pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

inline size_t qHash(const FontSpec& f, size_t seed = 0) {
    return qHashMulti(seed, f.family, f.pointSize, f.bold, f.italic, f.underline, f.color.rgba());
}

} // namespace report
