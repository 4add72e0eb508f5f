#pragma once

#include "report/FontSpec.h"
#include "report/PageSetup.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringView>
#include <vector>

namespace report {

// The output of generation: every page as a list of primitives in millimetres, from the paper's
// top-left corner. Output devices only paint these lists; they never lay anything out.
//
// A primitive is small and flat on purpose (memory per page is what large reports run out of):
// texts live in the page's text pool, fonts, pens, colours and images in the document's tables.

enum class PrimitiveKind : quint8 { Text, Line, FillRect, CheckBox, Image };

// Text flags: how a text box aligns its line, whether the text was cut to its box (it holds only
// the characters inside it), and whether the text is a page-number placeholder still to be filled
// and whether that one may run past its box (only while generation runs; a finished document has
// no placeholder).
namespace TextFlag {
constexpr quint8 AlignLeft = 0x0;
constexpr quint8 AlignRight = 0x1;
constexpr quint8 AlignCenter = 0x2;
constexpr quint8 AlignMask = 0x3;
constexpr quint8 PageNumber = 0x4;
constexpr quint8 PageNOfM = 0x8;
constexpr quint8 PlaceholderMask = 0xC;
constexpr quint8 Cut = 0x10;
constexpr quint8 AutoSize = 0x20;
} // namespace TextFlag

constexpr quint8 CheckedFlag = 0x1;

struct Primitive {
    // Text: the top-left corner of the line and its advance width (of the part kept, for a text
    // cut to its box); h is the line height. While a page-number placeholder waits to be filled,
    // x and w are its box.
    // Line: from (x, y) to (x + w, y + h). Other kinds: the box.
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    quint32 ref = 0;    // Text: offset in the page's text pool. Image: index in the image table.
    quint16 length = 0; // Text: length in the pool.
    quint16 style = 0;  // Text: font index. Line: pen index. FillRect, CheckBox: colour index.
    PrimitiveKind kind = PrimitiveKind::Text;
    quint8 flags = 0;
};

struct FontEntry {
    FontSpec spec;
    QFont font; // sized in layout text units (see TextMeasurer)
    qreal ascentMm = 0;
    qreal lineHeightMm = 0;
};

struct PenEntry {
    qreal widthMm = 0;
    QColor color;
    friend bool operator==(const PenEntry&, const PenEntry&) = default;
};

// A list of primitives with its own text pool. A finished page holds page coordinates; while a
// band is measured the same structure holds coordinates relative to the band's top.
class PrimitiveList {
public:
    const std::vector<Primitive>& primitives() const { return primitives_; }
    QStringView text(const Primitive& p) const { return QStringView(pool_).mid(p.ref, p.length); }
    bool isEmpty() const { return primitives_.empty(); }
    size_t memoryBytes() const {
        return primitives_.capacity() * sizeof(Primitive) +
               size_t(pool_.capacity()) * sizeof(QChar);
    }

    // Building (generation only).
    void addText(float x, float y, float w, float h, quint16 font, quint8 flags, QStringView text);
    void add(const Primitive& p) { primitives_.push_back(p); }
    // Appends other's primitives moved right by dx and down by dy.
    void append(const PrimitiveList& other, float dx, float dy);
    // Appends one side of a cut at y = cut through other, moved down by dy: the head holds the
    // primitives that end at or above the cut, the tail the rest.
    void appendPart(const PrimitiveList& other, float cut, bool head, float dy);
    void truncate(size_t count, qsizetype poolSize);
    qsizetype poolSize() const { return pool_.size(); }
    void squeeze();
    std::vector<Primitive>& mutablePrimitives() { return primitives_; }
    QString& mutablePool() { return pool_; }

private:
    std::vector<Primitive> primitives_;
    QString pool_;
};

using Page = PrimitiveList;

class Document {
public:
    const PageSetup& pageSetup() const { return pageSetup_; }
    QSizeF paperSizeMm() const { return pageSetup_.paperSizeMm(); }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // index is 0-based.
    const Page& page(int index) const { return pages_.at(static_cast<size_t>(index)); }
    const FontEntry& font(quint16 index) const { return fonts_.at(index); }
    const PenEntry& pen(quint16 index) const { return pens_.at(index); }
    const QColor& color(quint16 index) const { return colors_.at(index); }
    const QImage& image(quint32 index) const { return images_.at(index); }
    const QDateTime& generatedAt() const { return generatedAt_; }
    const QString& title() const { return title_; }

    // Bytes held by the pages (primitives and texts), without the shared tables.
    size_t pageBytes() const;

    // Building (generation only).
    void setPageSetup(const PageSetup& setup) { pageSetup_ = setup; }
    void setGeneratedAt(const QDateTime& at) { generatedAt_ = at; }
    void setTitle(const QString& title) { title_ = title; }
    quint16 addFont(FontEntry entry);
    quint16 penIndex(const PenEntry& pen);
    quint16 colorIndex(const QColor& color);
    quint32 imageIndex(const QImage& image);
    void addPage(Page page) { pages_.push_back(std::move(page)); }
    Page& mutablePage(int index) { return pages_.at(static_cast<size_t>(index)); }

private:
    PageSetup pageSetup_;
    QDateTime generatedAt_;
    QString title_;
    std::vector<Page> pages_;
    std::vector<FontEntry> fonts_;
    std::vector<PenEntry> pens_;
    std::vector<QColor> colors_;
    std::vector<QImage> images_;
    QHash<qint64, quint32> imageByKey_;
};

} // namespace report
