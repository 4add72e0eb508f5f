#pragma once

#include <QString>

namespace report {

class Document;

// A readable text form of one page's display list (index 0-based), one primitive a line, in
// paint order, positions in millimetres with two decimals:
//   T <x> <y> <width> "<text>" <font> [cut] (x, y: the line's top-left corner; "cut": only the
//                                           part inside its box, as printed)
//   L <x1> <y1> <x2> <y2> <pen width>
//   R <x> <y> <w> <h> <#rrggbb>
//   C <x> <y> <side> checked|unchecked
//   I <x> <y> <w> <h>
// Meant for tests and for diffing a report's output against a reference kept in the tree.
QString dumpPage(const Document& document, int index);

} // namespace report
