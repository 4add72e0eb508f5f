/*
 * Cuts a measured band in two at a page end: cutWithin finds the deepest allowed break, and
 * splitAt shares out primitives and breaks around it.
 */
#include "report/Fragment.h"

#include <algorithm>

namespace report {

float Fragment::cutWithin(float maxHeight) const {
    float best = 0;
    for (const float b : breaks) {
        if (b > maxHeight + 1e-4f)
            break;
        best = b;
    }
    return best;
}

void Fragment::splitAt(float cut, Fragment& head, Fragment& tail) const {
    head = Fragment();
    tail = Fragment();
    head.list.appendPart(list, cut, true, 0);
    head.height = cut;
    head.headerLevel = headerLevel;
    tail.list.appendPart(list, cut, false, -cut);
    tail.height = height - cut;
    tail.canSplit = canSplit;
    head.canSplit = canSplit;
    // A section that started above the cut goes on from the tail's top.
    head.trailingFrom = trailingFrom;
    // With a cut at 30, a section starting at 45 starts at 15 in the tail, one starting at 20
    // starts at 0, and -1 stays -1.
    tail.trailingFrom = trailingFrom < 0 ? -1 : std::max(0.0f, trailingFrom - cut);
    // A break at the cut itself goes to neither part, as it would lie on their edge.
    for (const float b : breaks) {
        if (b < cut - 1e-4f)
            head.breaks.push_back(b);
        else if (b > cut + 1e-4f)
            tail.breaks.push_back(b - cut);
    }
}

} // namespace report
