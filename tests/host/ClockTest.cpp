#include "QtPrinters.h"

#include "host/LibraryApplication.h"

#include <gtest/gtest.h>

namespace {

struct ClockCase {
    const char* name;
    qint64 serverAheadSeconds;
    bool close;
};

class ClockRule : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockRule, BothBoundsIncluded) {
    const QDateTime local(QDate(2026, 12, 15), QTime(10, 0, 0));
    const QDateTime server = local.addSecs(GetParam().serverAheadSeconds);
    EXPECT_EQ(relogiosProximos(local, server), GetParam().close);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ClockRule,
                         testing::Values(ClockCase{"same", 0, true},
                                         ClockCase{"ahead2h59", 2 * 3600 + 59 * 60, true},
                                         ClockCase{"ahead3h", 3 * 3600, true},
                                         ClockCase{"behind3h", -3 * 3600, true},
                                         ClockCase{"ahead3h01", 3 * 3600 + 60, false},
                                         ClockCase{"behind3h01", -(3 * 3600 + 60), false},
                                         ClockCase{"behind3hAndASecond", -(3 * 3600 + 1), false},
                                         ClockCase{"aDayApart", 86400, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
