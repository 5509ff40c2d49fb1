// The traction units' generator: whole numbers 0 to 99, the same sequence from the same
// seed on every platform.
#include "equipment/pseudo_random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace korin {
namespace {

TEST(pseudo_random, fixed_seed_gives_the_same_sequence_everywhere) {
    // Pinned, so a build for the host's platform cannot drift from this one.
    const std::vector<std::int32_t> expected{27, 85, 20, 19, 81, 78, 58, 40, 27, 88, 79, 24};
    pseudo_random by_default;
    pseudo_random seeded{pseudo_random::seed};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(by_default.next_below_100(), expected[i]) << "draw " << i;
        EXPECT_EQ(seeded.next_below_100(), expected[i]) << "draw " << i;
    }
}

TEST(pseudo_random, a_copy_replays_the_draws_to_come) {
    pseudo_random random;
    for (int i = 0; i < 37; ++i) random.next_below_100();
    pseudo_random replay = random;
    EXPECT_EQ(replay, random);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(replay.next_below_100(), random.next_below_100());
    random.next_below_100();
    EXPECT_NE(replay, random);
}

TEST(pseudo_random, every_value_from_0_to_99_comes_about_equally_often) {
    // Any seed, zero included, gives a usable sequence.
    for (const std::uint32_t seed : {pseudo_random::seed, 0u, 1u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        pseudo_random random{seed};
        constexpr int per_value = 1000;
        std::array<int, 100> counts{};
        for (int i = 0; i < 100 * per_value; ++i) {
            const std::int32_t value = random.next_below_100();
            ASSERT_GE(value, 0);
            ASSERT_LT(value, 100);
            ++counts[static_cast<std::size_t>(value)];
        }
        for (std::size_t v = 0; v < counts.size(); ++v) {
            EXPECT_GT(counts[v], per_value * 8 / 10) << "value " << v;
            EXPECT_LT(counts[v], per_value * 12 / 10) << "value " << v;
        }
    }
}

TEST(pseudo_random, successive_draws_are_not_tied_to_each_other) {
    // Values taken from a congruential generator's low bits alternate between odd and
    // even; two successive draws should share their parity about half the time.
    pseudo_random random;
    std::int32_t last = random.next_below_100();
    int same_parity = 0;
    constexpr int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        const std::int32_t value = random.next_below_100();
        if (value % 2 == last % 2) ++same_parity;
        last = value;
    }
    EXPECT_GT(same_parity, draws * 45 / 100);
    EXPECT_LT(same_parity, draws * 55 / 100);
}

}  // namespace
}  // namespace korin
