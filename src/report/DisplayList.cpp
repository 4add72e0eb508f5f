/*
 * Builds pages as flat primitive lists with a text pool, and hands the finished ones to a
 * PageStore. Document::addPage holds back page-number texts and stores the rest; page() reads a
 * page into one of a few cache slots and puts those texts back. They must be filled before their
 * page is first read, because a cached copy keeps the text it was built with. The font, pen,
 * colour and image tables hand out indexes that primitives store, so entries must keep their
 * place.
 */
#include "report/DisplayList.h"

#include "report/PageStore.h"

#include <algorithm>
#include <limits>

namespace report {

void PrimitiveList::addText(float x, float y, float w, float h, quint16 font, quint8 flags,
                            QStringView text) {
    Primitive p;
    p.kind = PrimitiveKind::Text;
    p.x = x;
    p.y = y;
    p.w = w;
    p.h = h;
    p.style = font;
    p.flags = flags;
    p.ref = static_cast<quint32>(pool_.size());
    // The length field has 16 bits, so a longer text is cut to 65535 characters and the pool gets
    // exactly that part.
    const qsizetype length = std::min<qsizetype>(text.size(), std::numeric_limits<quint16>::max());
    p.length = static_cast<quint16>(length);
    pool_.append(text.left(length));
    primitives_.push_back(p);
}

void PrimitiveList::append(const PrimitiveList& other, float dx, float dy) {
    const auto base = static_cast<quint32>(pool_.size());
    pool_.append(other.pool_);
    primitives_.reserve(primitives_.size() + other.primitives_.size());
    for (Primitive p : other.primitives_) {
        p.x += dx;
        p.y += dy;
        // Texts refer into the pool just appended: with 10 characters already there, offset 4
        // becomes 14. An image's ref is a table index and must not move.
        if (p.kind == PrimitiveKind::Text)
            p.ref += base;
        primitives_.push_back(p);
    }
}

void PrimitiveList::appendPart(const PrimitiveList& other, float cut, bool head, float dy) {
    for (const Primitive& src : other.primitives_) {
        // A line may rise, with a negative h; its lowest point is then y.
        const float bottom = src.y + std::max(src.h, 0.0f);
        // Two calls with the same cut and opposite head share out the primitives without loss or
        // repeat; one that crosses the cut goes whole to the tail.
        if ((bottom <= cut + 1e-4f) != head)
            continue;
        Primitive p = src;
        p.y += dy;
        if (p.kind == PrimitiveKind::Text) {
            p.ref = static_cast<quint32>(pool_.size());
            pool_.append(other.text(src));
        }
        primitives_.push_back(p);
    }
}

// Both sizes must come from the same earlier moment, or the remaining texts could point past the
// pool's end.
void PrimitiveList::truncate(size_t count, qsizetype poolSize) {
    primitives_.resize(count);
    pool_.truncate(poolSize);
}

void PrimitiveList::squeeze() {
    primitives_.shrink_to_fit();
    pool_.squeeze();
}

Document::Document()
    : store_(std::make_unique<PageStore>()) {}

// Defined here because unique_ptr needs the complete PageStore type to delete it.
Document::~Document() = default;

int Document::pageCount() const {
    return store_->count();
}

void Document::addPage(const Page& page) {
    const int index = store_->count();
    const std::vector<Primitive>& primitives = page.primitives();
    const auto isPlaceholder = [](const Primitive& p) {
        return p.kind == PrimitiveKind::Text && (p.flags & TextFlag::PlaceholderMask);
    };
    if (std::none_of(primitives.begin(), primitives.end(), isPlaceholder)) {
        store_->append(page);
        return;
    }
    Page kept;
    // The index i counts placeholders too, so it is the position in the full list that page()
    // restores. Passing the other texts through addText builds a pool without the placeholder
    // texts.
    for (size_t i = 0; i < primitives.size(); ++i) {
        const Primitive& p = primitives[i];
        if (isPlaceholder(p))
            placeholders_.push_back({index, quint32(i), p, page.text(p).toString()});
        else if (p.kind == PrimitiveKind::Text)
            kept.addText(p.x, p.y, p.w, p.h, p.style, p.flags, page.text(p));
        else
            kept.add(p);
    }
    store_->append(kept);
}

const Page& Document::page(int index) const {
    if (index < 0 || index >= pageCount())
        throw std::out_of_range("Document::page");
    for (const Cached& cached : cache_) {
        if (cached.index == index)
            return cached.page;
    }
    Cached& slot = cache_[nextSlot_];
    nextSlot_ = (nextSlot_ + 1) % cache_.size();
    // The slot matches no page until it is complete, so a read that throws leaves no half-built
    // page to be found later.
    slot.index = -1;
    slot.page = store_->read(index);
    // The placeholders go back where they were, in order, so the list is the one generated.
    const auto first =
        std::lower_bound(placeholders_.begin(), placeholders_.end(), index,
                         [](const Placeholder& p, int page) { return p.page < page; });
    // addPage adds placeholders with rising page numbers, which the binary search depends on.
    if (first != placeholders_.end() && first->page == index) {
        std::vector<Primitive>& primitives = slot.page.mutablePrimitives();
        QString& pool = slot.page.mutablePool();
        // Inserting in ascending position makes each index right: [A, C] with P at 1 and Q at 3
        // becomes [A, P, C], then [A, P, C, Q].
        for (auto it = first; it != placeholders_.end() && it->page == index; ++it) {
            Primitive p = it->primitive;
            p.ref = quint32(pool.size());
            // The text may have been replaced since addPage, so its length is taken anew.
            p.length = quint16(it->text.size());
            pool.append(it->text);
            primitives.insert(primitives.begin() +
                                  std::min<qsizetype>(it->position, qsizetype(primitives.size())),
                              p);
        }
    }
    slot.index = index;
    return slot.page;
}

size_t Document::pageBytes() const {
    size_t bytes = store_->memoryBytes() + placeholders_.capacity() * sizeof(Placeholder);
    for (const Placeholder& p : placeholders_)
        bytes += size_t(p.text.capacity()) * sizeof(QChar);
    for (const Cached& cached : cache_)
        bytes += cached.page.memoryBytes();
    return bytes;
}

qint64 Document::storedPageBytes() const {
    return store_->fileBytes();
}

quint16 Document::addFont(FontEntry entry) {
    fonts_.push_back(std::move(entry));
    return static_cast<quint16>(fonts_.size() - 1);
}

quint16 Document::penIndex(const PenEntry& pen) {
    for (size_t i = 0; i < pens_.size(); ++i) {
        if (pens_[i] == pen)
            return static_cast<quint16>(i);
    }
    pens_.push_back(pen);
    return static_cast<quint16>(pens_.size() - 1);
}

quint16 Document::colorIndex(const QColor& color) {
    for (size_t i = 0; i < colors_.size(); ++i) {
        if (colors_[i] == color)
            return static_cast<quint16>(i);
    }
    colors_.push_back(color);
    return static_cast<quint16>(colors_.size() - 1);
}

quint32 Document::imageIndex(const QImage& image) {
    // Copies that share one image's data have the same key and share an entry; equal pixels loaded
    // separately get their own.
    const auto found = imageByKey_.constFind(image.cacheKey());
    if (found != imageByKey_.cend())
        return found.value();
    images_.push_back(image);
    const auto index = static_cast<quint32>(images_.size() - 1);
    imageByKey_.insert(image.cacheKey(), index);
    return index;
}

} // namespace report
