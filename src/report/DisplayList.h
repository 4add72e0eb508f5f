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
#include <array>
#include <memory>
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
    const QString& pool() const { return pool_; }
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

class PageStore;

// A page-number text still to be filled once the page count is known: kept aside from its page
// (which is stored as soon as it is finished) and put back at its place in the page's list.
struct Placeholder {
    int page;
    quint32 position; // index in the page's primitives
    Primitive primitive;
    QString text;
};

class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const PageSetup& pageSetup() const { return pageSetup_; }
    QSizeF paperSizeMm() const { return pageSetup_.paperSizeMm(); }
    int pageCount() const;
    // index is 0-based. Pages live in a temporary file (PageStore) and are read back when asked
    // for; the reference stays valid while fewer than CachedPages other pages are asked for.
    // Throws ReportError when the page cannot be read back.
    const Page& page(int index) const;
    const FontEntry& font(quint16 index) const { return fonts_.at(index); }
    const PenEntry& pen(quint16 index) const { return pens_.at(index); }
    const QColor& color(quint16 index) const { return colors_.at(index); }
    const QImage& image(quint32 index) const { return images_.at(index); }
    const QDateTime& generatedAt() const { return generatedAt_; }
    const QString& title() const { return title_; }

    // Bytes of memory held for the pages (the store's offsets, the placeholders and the pages read
    // back), without the shared tables; and the bytes of the pages in the store's file.
    size_t pageBytes() const;
    qint64 storedPageBytes() const;

    static constexpr int CachedPages = 4;

    // Building (generation only).
    void setPageSetup(const PageSetup& setup) { pageSetup_ = setup; }
    void setGeneratedAt(const QDateTime& at) { generatedAt_ = at; }
    void setTitle(const QString& title) { title_ = title; }
    quint16 addFont(FontEntry entry);
    quint16 penIndex(const PenEntry& pen);
    quint16 colorIndex(const QColor& color);
    quint32 imageIndex(const QImage& image);
    // Stores a finished page; its page-number placeholders stay in memory until filled. Throws
    // ReportError when the store cannot be written.
    void addPage(const Page& page);
    std::vector<Placeholder>& mutablePlaceholders() { return placeholders_; }

private:
    struct Cached {
        int index = -1;
        Page page;
    };

    PageSetup pageSetup_;
    QDateTime generatedAt_;
    QString title_;
    std::unique_ptr<PageStore> store_;
    std::vector<Placeholder> placeholders_; // in page order
    std::vector<PenEntry> pens_;
    std::vector<FontEntry> fonts_;
    std::vector<QColor> colors_;
    std::vector<QImage> images_;
    QHash<qint64, quint32> imageByKey_;
    mutable std::array<Cached, CachedPages> cache_;
    mutable size_t nextSlot_ = 0;
};

} // namespace report
