#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <memory>

namespace report {

class Document;

// The screen viewer: shows one page of a generated document at a zoom, inside scroll bars, with
// a margin of empty space around the page. It paints the page's display list straight onto the
// widget under a transform (no pixmap in between), so any zoom is sharp.
//
// Pages are numbered from 1. setPage() clamps to 1..pageCount(); with no document the viewer is
// empty and reports page 0 of 0. Zoom modes: fit the page's width, fit the whole page, or a
// percentage where 100 % shows millimetres at the screen's logical resolution.
class ReportViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { FitWidth, WholePage, Percentage };

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    void setDocument(std::shared_ptr<const Document> document);
    const std::shared_ptr<const Document>& document() const { return document_; }

    int page() const { return page_; }
    int pageCount() const;

    ZoomMode zoomMode() const { return zoomMode_; }
    int zoomPercent() const { return zoomPercent_; }
    void setZoomMode(ZoomMode mode);
    void setZoomPercent(int percent);
    // Device pixels per millimetre currently used.
    qreal pixelsPerMm() const;

    void setPageMargin(int pixels);
    void setBackgroundColor(const QColor& color);
    void setPageColor(const QColor& color);
    // "%1" is the page, "%2" the page count.
    void setStatusPattern(const QString& pattern);
    QString statusText() const;

public slots:
    void setPage(int page);
    void firstPage() { setPage(1); }
    void previousPage() { setPage(page_ - 1); }
    void nextPage() { setPage(page_ + 1); }
    void lastPage() { setPage(pageCount()); }

signals:
    void pageChanged(int page);
    void statusChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSizeF pageSizePx() const;
    void updateScrollBars();
    void emitStatus();

    std::shared_ptr<const Document> document_;
    int page_ = 0;
    ZoomMode zoomMode_ = ZoomMode::FitWidth;
    int zoomPercent_ = 100;
    int margin_ = 30;
    QColor background_;
    QColor pageColor_ = Qt::white;
    QString statusPattern_;
};

} // namespace report
