#include "QtPrinters.h"

#include "host/LibraryApplication.h"

#include <gtest/gtest.h>

namespace {

struct ClockCase {
    const char* name;
    qint64 serverAheadSeconds;
    bool close;
    // The workstation's clock has milliseconds; the server's never does.
    int localMilliseconds = 0;
};

class ClockRule : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockRule, BothBoundsIncluded) {
    const QDateTime local(QDate(2026, 12, 15), QTime(10, 0, 0, GetParam().localMilliseconds));
    const QDateTime server =
        QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0)).addSecs(GetParam().serverAheadSeconds);
    EXPECT_EQ(relogiosProximos(local, server), GetParam().close);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, ClockRule,
    testing::Values(ClockCase{"same", 0, true}, ClockCase{"ahead2h59", 2 * 3600 + 59 * 60, true},
                    ClockCase{"ahead3h", 3 * 3600, true}, ClockCase{"behind3h", -3 * 3600, true},
                    ClockCase{"ahead3h01", 3 * 3600 + 60, false},
                    ClockCase{"behind3h01", -(3 * 3600 + 60), false},
                    ClockCase{"behind3hAndASecond", -(3 * 3600 + 1), false},
                    ClockCase{"aDayApart", 86400, false},
                    ClockCase{"behind3hWithLocalMs", -3 * 3600, true, 999},
                    ClockCase{"ahead3hWithLocalMs", 3 * 3600, true, 1},
                    ClockCase{"behind3h01WithLocalMs", -(3 * 3600 + 1), false, 500}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
