/*
 * Creates and destroys a sub-report's owned child here, where Report is complete.
 */
#include "report/Components.h"

#include "report/Report.h"

namespace report {

SubReport::SubReport(const QRectF& geometryMm)
    : Component(Kind::SubReport, geometryMm)
    , report_(std::make_unique<Report>()) {}

SubReport::~SubReport() = default;

} // namespace report
