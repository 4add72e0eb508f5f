#pragma once

#include <QTransform>

class QPainter;

namespace report {

class Document;

// Paints one page's display list (index 0-based). mmToDevice maps the page's millimetres to the
// painter's device; the painter's own transform is replaced and restored. Text is drawn with the
// layout's fonts in layout units under that transform, so its positions are the layout's on
// every device. Nothing is painted through an intermediate pixmap.
void paintPage(QPainter& painter, const Document& document, int index,
               const QTransform& mmToDevice);

} // namespace report
