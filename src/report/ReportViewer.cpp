#include "report/ReportViewer.h"

#include "report/DisplayList.h"
#include "report/PagePainter.h"
#include "report/Units.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace report {

ReportViewer::ReportViewer(QWidget* parent)
    : QAbstractScrollArea(parent)
    , background_(palette().color(QPalette::Dark))
    , statusPattern_(QStringLiteral("Página %1 de %2")) {
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setDocument(std::shared_ptr<const Document> document) {
    document_ = std::move(document);
    page_ = pageCount() > 0 ? 1 : 0;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit pageChanged(page_);
    emitStatus();
}

int ReportViewer::pageCount() const {
    return document_ ? document_->pageCount() : 0;
}

void ReportViewer::setPage(int page) {
    const int clamped = pageCount() == 0 ? 0 : std::clamp(page, 1, pageCount());
    if (clamped == page_)
        return;
    page_ = clamped;
    viewport()->update();
    emit pageChanged(page_);
    emitStatus();
}

void ReportViewer::setZoomMode(ZoomMode mode) {
    zoomMode_ = mode;
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setZoomPercent(int percent) {
    zoomPercent_ = std::max(1, percent);
    setZoomMode(ZoomMode::Percentage);
}

void ReportViewer::setPageMargin(int pixels) {
    margin_ = std::max(0, pixels);
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setBackgroundColor(const QColor& color) {
    background_ = color;
    viewport()->update();
}

void ReportViewer::setPageColor(const QColor& color) {
    pageColor_ = color;
    viewport()->update();
}

void ReportViewer::setStatusPattern(const QString& pattern) {
    statusPattern_ = pattern;
    emitStatus();
}

QString ReportViewer::statusText() const {
    QString text = statusPattern_;
    text.replace(QLatin1String("%1"), QString::number(page_));
    text.replace(QLatin1String("%2"), QString::number(pageCount()));
    return text;
}

void ReportViewer::emitStatus() {
    emit statusChanged(statusText());
}

qreal ReportViewer::pixelsPerMm() const {
    const QSizeF paper = document_ ? document_->paperSizeMm() : QSizeF(210, 297);
    const QSize area = viewport()->size();
    const qreal available = std::max(1, area.width() - 2 * margin_);
    switch (zoomMode_) {
    case ZoomMode::FitWidth:
        return available / paper.width();
    case ZoomMode::WholePage:
        return std::min(available / paper.width(),
                        qreal(std::max(1, area.height() - 2 * margin_)) / paper.height());
    case ZoomMode::Percentage:
        break;
    }
    return logicalDpiX() / MmPerInch * zoomPercent_ / 100.0;
}

QSizeF ReportViewer::pageSizePx() const {
    const QSizeF paper = document_ ? document_->paperSizeMm() : QSizeF();
    return paper * pixelsPerMm();
}

void ReportViewer::updateScrollBars() {
    const QSizeF page = pageSizePx();
    const QSize area = viewport()->size();
    const int width = int(std::ceil(page.width())) + 2 * margin_;
    const int height = int(std::ceil(page.height())) + 2 * margin_;
    horizontalScrollBar()->setRange(0, std::max(0, width - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, std::max(0, height - area.height()));
    verticalScrollBar()->setPageStep(area.height());
}

void ReportViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReportViewer::scrollContentsBy(int, int) {
    viewport()->update();
}

void ReportViewer::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), background_);
    if (!document_ || page_ < 1)
        return;
    const QSizeF page = pageSizePx();
    const QSize area = viewport()->size();
    // A page narrower than the view is centred; otherwise it starts after the margin.
    const qreal fullWidth = page.width() + 2 * margin_;
    const qreal left = fullWidth < area.width() ? (area.width() - page.width()) / 2
                                                : margin_ - horizontalScrollBar()->value();
    const qreal top = margin_ - verticalScrollBar()->value();
    const QRectF pageRect(left, top, page.width(), page.height());
    painter.fillRect(pageRect, pageColor_);
    const qreal scale = pixelsPerMm();
    painter.setClipRect(pageRect);
    paintPage(painter, *document_, page_ - 1,
              QTransform::fromScale(scale, scale) * QTransform::fromTranslate(left, top));
}

} // namespace report
