#include "report/PagePainter.h"

#include "report/DisplayList.h"
#include "report/TextMeasurer.h"

#include <QPainter>
#include <QPen>

namespace report {

void paintPage(QPainter& painter, const Document& document, int index,
               const QTransform& mmToDevice) {
    constexpr qreal U = TextMeasurer::UnitsPerMm;
    const Page& page = document.page(index);
    painter.save();
    painter.setTransform(QTransform::fromScale(1.0 / U, 1.0 / U) * mmToDevice);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    int currentFont = -1;
    QColor currentTextColor;
    for (const Primitive& p : page.primitives()) {
        switch (p.kind) {
        case PrimitiveKind::Text: {
            const FontEntry& font = document.font(p.style);
            if (currentFont != p.style) {
                painter.setFont(font.font);
                currentFont = p.style;
            }
            if (currentTextColor != font.spec.color || painter.pen().style() == Qt::NoPen) {
                painter.setPen(QPen(font.spec.color));
                currentTextColor = font.spec.color;
            }
            painter.drawText(QPointF(p.x * U, (p.y + font.ascentMm) * U), page.text(p).toString());
            break;
        }
        case PrimitiveKind::Line: {
            const PenEntry& pen = document.pen(p.style);
            painter.setPen(QPen(pen.color, pen.widthMm * U, Qt::SolidLine, Qt::FlatCap));
            currentTextColor = QColor();
            painter.drawLine(QPointF(p.x * U, p.y * U), QPointF((p.x + p.w) * U, (p.y + p.h) * U));
            break;
        }
        case PrimitiveKind::FillRect:
            painter.fillRect(QRectF(p.x * U, p.y * U, p.w * U, p.h * U), document.color(p.style));
            break;
        case PrimitiveKind::CheckBox: {
            const QColor color = document.color(p.style);
            const qreal side = p.w * U;
            const QRectF box(p.x * U, p.y * U, side, side);
            painter.setPen(QPen(color, side * 0.08, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            currentTextColor = QColor();
            painter.setBrush(Qt::NoBrush);
            const qreal inset = side * 0.04;
            painter.drawRect(box.adjusted(inset, inset, -inset, -inset));
            if (p.flags & CheckedFlag) {
                painter.setPen(
                    QPen(color, side * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                const QPointF points[] = {{box.left() + side * 0.22, box.top() + side * 0.52},
                                          {box.left() + side * 0.42, box.top() + side * 0.74},
                                          {box.left() + side * 0.80, box.top() + side * 0.26}};
                painter.drawPolyline(points, 3);
            }
            break;
        }
        case PrimitiveKind::Image:
            painter.drawImage(QRectF(p.x * U, p.y * U, p.w * U, p.h * U), document.image(p.ref));
            break;
        }
    }
    painter.restore();
}

} // namespace report
