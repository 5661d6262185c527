#include "platform/itoa.h"
#include "platform/sleep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct ItoaCase {
    int value;
    int radix;
    const char* text;
};

class ItoaTest : public ::testing::TestWithParam<ItoaCase> {};

TEST_P(ItoaTest, WritesTheNumberAndReturnsTheBuffer) {
    const ItoaCase& c = GetParam();
    char buffer[40];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(platform::_itoa(c.value, buffer, c.radix), buffer);
    EXPECT_STREQ(buffer, c.text);
}

// Base 10 is what the game shows: plain decimal, no padding or separators.
INSTANTIATE_TEST_SUITE_P(Decimal, ItoaTest,
                         ::testing::Values(ItoaCase{0, 10, "0"}, ItoaCase{1, 10, "1"},
                                           ItoaCase{7, 10, "7"}, ItoaCase{1000, 10, "1000"},
                                           ItoaCase{-1, 10, "-1"}, ItoaCase{-305, 10, "-305"},
                                           ItoaCase{INT_MAX, 10, "2147483647"},
                                           ItoaCase{INT_MIN, 10, "-2147483648"}));

// Other bases write the bits as unsigned, as the classic runtime does.
INSTANTIATE_TEST_SUITE_P(OtherBases, ItoaTest,
                         ::testing::Values(ItoaCase{255, 16, "ff"}, ItoaCase{5, 2, "101"},
                                           ItoaCase{-1, 16, "ffffffff"},
                                           ItoaCase{INT_MIN, 2, "10000000000000000000000000000000"},
                                           ItoaCase{35, 36, "z"}));

// Outside 2 to 36 the stand-in writes nothing (Windows' runtime leaves it undefined).
INSTANTIATE_TEST_SUITE_P(UnsupportedRadix, ItoaTest,
                         ::testing::Values(ItoaCase{12, 1, ""}, ItoaCase{12, 37, ""}));

TEST(Sleep, BlocksForAtLeastTheGivenTime) {
    using clock = std::chrono::steady_clock;
    for (unsigned long ms : {0ul, 1ul, 30ul}) {
        const auto before = clock::now();
        platform::Sleep(ms);
        EXPECT_GE(clock::now() - before, std::chrono::milliseconds(ms)) << ms << " ms";
    }
}

// A pause ends when its time is up. Its length is told against a control in
// the same run, a plain wait of twice the time, since a busy machine may be
// slow to wake either; the best of a few tries counts.
TEST(Sleep, EndsWhenItsTimeIsUp) {
    using clock = std::chrono::steady_clock;
    constexpr auto pause = std::chrono::milliseconds(20);
    bool ended = false;
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
        auto before = clock::now();
        platform::Sleep(20);
        const auto slept = clock::now() - before;
        if (slept > 50 * pause) {
            break; // far too long: no second try
        }
        before = clock::now();
        std::this_thread::sleep_until(before + 2 * pause);
        ended = slept < clock::now() - before;
    }
    EXPECT_TRUE(ended) << "Sleep(20) took longer than a 40 ms wait";
}

} // namespace
