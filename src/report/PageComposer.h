#pragma once

#include "report/DisplayList.h"
#include "report/Fragment.h"
#include "report/PageSetup.h"

#include <functional>
#include <vector>

namespace report {

// Places measured bands on pages, top to bottom, and decides for each one explicitly:
//  - it fits in what is left of the page body: it is placed;
//  - it belongs to a keep-together group that started part-way down this page: the group's bands
//    are taken off the page (a transaction rolled back) and placed again on a new page;
//  - it can be split and a cut fits: the part above the cut is placed, the rest continues on the
//    next page (and is decided again there);
//  - otherwise it moves to the next page; a band that cannot be split and is taller than an
//    empty page body is placed at the top anyway and runs past the body's end.
// The page body lies between the page header (and reprinted group headers) and the page footer's
// reserved height above the bottom margin.
class PageComposer {
public:
    struct Hooks {
        std::function<void()> startPage;         // place the page header and reprints
        std::function<void()> endPage;           // place the page footer
        std::function<void(int pages)> pageDone; // a page was finished
    };

    PageComposer(Document& document, const PageSetup& setup, qreal footerHeightMm, Hooks hooks);

    void start();
    void place(Fragment&& fragment);
    // Page decoration: placed at the cursor (page header, reprinted headers) or at the footer's
    // reserved place, without any fitting decision.
    void placeDecoration(const Fragment& fragment);
    void placeFooter(const Fragment& fragment);
    void finish();

    void beginKeepTogether(int level);
    void endKeepTogether(int level);
    // Whether the header of the open group at level has been placed (on this page or before).
    bool headerPlaced(int level) const;
    void groupEnded(int level);

    int pageNumber() const { return document_.pageCount() + 1; }
    // The height of the page body being filled, from its top (under the page header and
    // reprints) to the page footer's reserved place.
    float bodyHeightMm() const { return bodyBottom_ - bodyTop_; }
    // Whether the page being filled began inside the report's trailing section: part of it was
    // placed before, or its start is the first thing on the page.
    bool pageInTrailingSection() const { return pageInTrailingSection_; }

private:
    struct Transaction {
        int level;
        int page;
        size_t primitives;
        qsizetype pool;
        float cursor;
        size_t bufferStart;
        bool movable;
        bool trailingPlaced;
    };

    void put(const Fragment& fragment);
    // Ends the page and opens the next, on which `next` is the first thing placed (if known).
    void newPage(const Fragment* next);
    void openPage();
    Transaction* movableTransaction();
    void rollBackAndMove(Transaction& transaction);

    Document& document_;
    PageSetup setup_;
    float footerTop_;
    Hooks hooks_;
    Page page_;
    float cursor_ = 0;
    float bodyTop_ = 0;
    float bodyBottom_ = 0;
    std::vector<Transaction> transactions_;
    std::vector<Fragment> buffer_;
    std::vector<bool> headerPlaced_;
    bool trailingPlaced_ = false;
    bool pageInTrailingSection_ = false;
};

} // namespace report
