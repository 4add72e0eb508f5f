#pragma once

#include <QtGlobal>

namespace report {

// Layouts are measured in millimetres; fonts and line widths in typographic points.
inline constexpr qreal MmPerInch = 25.4;
inline constexpr qreal MmPerPoint = MmPerInch / 72.0;

} // namespace report
