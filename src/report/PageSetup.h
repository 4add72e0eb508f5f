#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>

namespace report {

// Paper and margins, in millimetres. The printable body of a page is the paper minus margins.
struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{6.35, 6.35, 6.35, 6.35};

    QSizeF paperSizeMm() const {
        const QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
        return orientation == QPageLayout::Landscape ? size.transposed() : size;
    }
    qreal bodyWidthMm() const {
        return paperSizeMm().width() - marginsMm.left() - marginsMm.right();
    }
};

} // namespace report
