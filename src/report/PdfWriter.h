#pragma once

#include "report/DisplayList.h"

#include <QHash>
#include <QIODevice>
#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace report {

class PdfFile;
class PdfFonts;

// Writes display lists as PDF pages, each page as soon as it is given (nothing of a page is kept
// once written), in the fonts the layout measured with, embedded and subset at the end. Text
// stays text (extractable), lines, boxes and images are drawn as the page painter draws them.
// Throws ReportError when the device refuses a write.
class PdfWriter {
public:
    // Starts the file on `device`, open for writing; every page has the setup's paper.
    PdfWriter(QIODevice& device, const PageSetup& setup, const QString& title);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Appends a page; its fonts, pens, colours and images are the document's (every page of a
    // writer comes from the same document, which may still be growing).
    void writePage(const Document& document, const Page& page);
    // Writes the fonts, the images' table, the page tree and the cross references.
    void finish();

private:
    struct TextState;

    void writeText(const Document& document, const Page& page, const Primitive& p,
                   TextState& state);
    void setFill(const QColor& color);
    void setStroke(const QColor& color);
    void endText(TextState& state);
    int imageObject(const Document& document, quint32 index);
    // The page whose content is in content_.
    void writePageObject();

    std::unique_ptr<PdfFile> file_;
    std::unique_ptr<PdfFonts> fonts_;
    QString title_;
    int catalog_ = 0;
    int pageTree_ = 0;
    int resources_ = 0;
    std::string mediaBox_;
    std::string pageStart_;
    std::vector<int> pages_;
    QHash<quint32, int> imageObjects_; // document image index -> object
    std::string content_;
    std::vector<quint16> glyphs_;
    QRgb fill_ = 0;
    QRgb stroke_ = 0;
};

} // namespace report
