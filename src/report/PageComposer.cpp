#include "report/PageComposer.h"

namespace report {

namespace {
constexpr float Epsilon = 1e-3f;
}

PageComposer::PageComposer(Document& document, const PageSetup& setup, qreal footerHeightMm,
                           Hooks hooks)
    : document_(document)
    , setup_(setup)
    , hooks_(std::move(hooks)) {
    const float paperHeight = float(setup.paperSizeMm().height());
    footerTop_ = paperHeight - float(setup.marginsMm.bottom()) - float(footerHeightMm);
    bodyBottom_ = footerTop_;
}

void PageComposer::start() {
    openPage();
}

void PageComposer::openPage() {
    // The page is stored once finished; the next one reuses its room.
    page_.truncate(0, 0);
    cursor_ = float(setup_.marginsMm.top());
    for (Transaction& t : transactions_)
        t.movable = false;
    buffer_.clear();
    if (hooks_.startPage)
        hooks_.startPage();
    bodyTop_ = cursor_;
}

void PageComposer::newPage(const Fragment* next) {
    if (hooks_.endPage)
        hooks_.endPage();
    document_.addPage(page_);
    if (hooks_.pageDone)
        hooks_.pageDone(document_.pageCount());
    pageInTrailingSection_ =
        trailingPlaced_ || (next && next->trailingFrom >= 0 && next->trailingFrom <= Epsilon);
    openPage();
}

void PageComposer::finish() {
    if (hooks_.endPage)
        hooks_.endPage();
    document_.addPage(page_);
    page_ = Page();
    if (hooks_.pageDone)
        hooks_.pageDone(document_.pageCount());
}

void PageComposer::put(const Fragment& fragment) {
    page_.append(fragment.list, float(setup_.marginsMm.left()), cursor_);
    cursor_ += fragment.height;
    if (fragment.trailingFrom >= 0 && fragment.trailingFrom < fragment.height - Epsilon)
        trailingPlaced_ = true;
    if (fragment.headerLevel >= 0) {
        if (headerPlaced_.size() <= size_t(fragment.headerLevel))
            headerPlaced_.resize(size_t(fragment.headerLevel) + 1, false);
        headerPlaced_[size_t(fragment.headerLevel)] = true;
    }
}

void PageComposer::placeDecoration(const Fragment& fragment) {
    page_.append(fragment.list, float(setup_.marginsMm.left()), cursor_);
    cursor_ += fragment.height;
}

void PageComposer::placeFooter(const Fragment& fragment) {
    page_.append(fragment.list, float(setup_.marginsMm.left()), footerTop_);
}

PageComposer::Transaction* PageComposer::movableTransaction() {
    // The outermost one: moving it carries every transaction nested in it.
    for (Transaction& t : transactions_) {
        if (t.movable)
            return &t;
    }
    return nullptr;
}

void PageComposer::place(Fragment&& fragment) {
    for (;;) {
        const float room = bodyBottom_ - cursor_;
        if (fragment.height <= room + Epsilon) {
            put(fragment);
            if (movableTransaction())
                buffer_.push_back(std::move(fragment));
            return;
        }
        if (Transaction* t = movableTransaction()) {
            rollBackAndMove(*t);
            continue;
        }
        const bool atTop = cursor_ <= bodyTop_ + Epsilon;
        if (fragment.canSplit) {
            const float cut = fragment.cutWithin(room);
            if (cut > Epsilon) {
                Fragment head;
                Fragment tail;
                fragment.splitAt(cut, head, tail);
                put(head);
                newPage(&tail);
                fragment = std::move(tail);
                continue;
            }
        }
        if (!atTop) {
            newPage(&fragment);
            continue;
        }
        put(fragment);
        return;
    }
}

void PageComposer::rollBackAndMove(Transaction& transaction) {
    page_.truncate(transaction.primitives, transaction.pool);
    cursor_ = transaction.cursor;
    trailingPlaced_ = transaction.trailingPlaced;
    for (size_t level = size_t(transaction.level); level < headerPlaced_.size(); ++level)
        headerPlaced_[level] = false;
    std::vector<Fragment> replay(
        std::make_move_iterator(buffer_.begin() + long(transaction.bufferStart)),
        std::make_move_iterator(buffer_.end()));
    // A group moves at most once: every open transaction is spent by this move.
    newPage(replay.empty() ? nullptr : &replay.front());
    for (Fragment& fragment : replay)
        place(std::move(fragment));
}

void PageComposer::beginKeepTogether(int level) {
    transactions_.push_back(Transaction{level, document_.pageCount(), page_.primitives().size(),
                                        page_.poolSize(), cursor_, buffer_.size(),
                                        cursor_ > bodyTop_ + Epsilon, trailingPlaced_});
}

void PageComposer::endKeepTogether(int level) {
    while (!transactions_.empty()) {
        const int top = transactions_.back().level;
        transactions_.pop_back();
        if (top == level)
            break;
    }
    if (!movableTransaction())
        buffer_.clear();
}

bool PageComposer::headerPlaced(int level) const {
    return size_t(level) < headerPlaced_.size() && headerPlaced_[size_t(level)];
}

void PageComposer::groupEnded(int level) {
    if (size_t(level) < headerPlaced_.size())
        headerPlaced_[size_t(level)] = false;
}

} // namespace report
