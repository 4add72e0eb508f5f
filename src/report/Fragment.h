#pragma once

#include "report/DisplayList.h"

#include <vector>

namespace report {

// One print of a band, measured: its primitives relative to the band's top-left corner, its final
// height, and the heights at which it may be cut across a page end (none for a fixed band).
struct Fragment {
    PrimitiveList list;
    float height = 0;
    std::vector<float> breaks; // ascending, each strictly inside (0, height)
    bool canSplit = false;
    int headerLevel = -1; // the group level whose header this is, or -1
    // Where the report's trailing section starts in it (Component::setOpensTrailingSection), or -1.
    float trailingFrom = -1;

    // The deepest cut at or above maxHeight, or 0 when there is none.
    float cutWithin(float maxHeight) const;
    // Splits at cut into the part above (this fragment keeps nothing) and below.
    void splitAt(float cut, Fragment& head, Fragment& tail) const;
};

} // namespace report
