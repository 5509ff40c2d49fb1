// signal_map: insertion, the four frame operations, absent names and the conversion
// of values for the host.
#include "vocabulary/signal_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/signals.h"

namespace korin {
namespace {

constexpr std::int32_t int32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(signal_map, insert_sets_current_and_default) {
    signal_map map;
    map.insert("ats_s_bell", sound_value::silent);
    double v = 0.0;
    ASSERT_TRUE(map.read("ats_s_bell", v));
    EXPECT_EQ(v, sound_value::silent);
    EXPECT_EQ(map.size(), 1u);
}

TEST(signal_map, duplicate_insert_throws_with_the_name) {
    signal_map map;
    map.insert("ats_p_bell", 2.0);
    try {
        map.insert("ats_p_bell", 5.0);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "ats_p_bell");
    }
    // The first entry is untouched and still alone.
    double v = 0.0;
    map.read("ats_p_bell", v);
    EXPECT_EQ(v, 2.0);
    EXPECT_EQ(map.size(), 1u);
}

TEST(signal_map, write_changes_current_and_reset_restores_insertion_value) {
    signal_map map;
    map.insert("bm_on", sound_value::no_change);
    EXPECT_TRUE(map.write("bm_on", sound_value::play_once));
    double v = 0.0;
    map.read("bm_on", v);
    EXPECT_EQ(v, sound_value::play_once);
    EXPECT_TRUE(map.write("bm_on", 7.0));
    EXPECT_TRUE(map.reset("bm_on"));
    map.read("bm_on", v);
    EXPECT_EQ(v, sound_value::no_change);
}

// Whatever the operation, a name the map does not hold is not an error.
TEST(signal_map, absent_names_give_false_and_leave_everything_unchanged) {
    signal_map panel;
    panel.insert("unit1", 0.0);
    panel.write("unit1", 4.0);
    const signal_map unit_bus;

    // Close misses: case, prefix, extension, empty.
    for (const char* name : {"voltage_of_main_bus", "Unit1", "unit", "unit11", "", "main"}) {
        SCOPED_TRACE(name);
        double d = 12.5;
        std::int32_t i = 77;
        EXPECT_FALSE(panel.write(name, 9.0));
        EXPECT_FALSE(panel.reset(name));
        EXPECT_FALSE(panel.read(name, d));
        EXPECT_FALSE(panel.read_integer(name, i));
        EXPECT_FALSE(unit_bus.read(name, d));
        EXPECT_FALSE(unit_bus.read_integer(name, i));
        EXPECT_EQ(d, 12.5);
        EXPECT_EQ(i, 77);
    }
    double v = 0.0;
    panel.read("unit1", v);
    EXPECT_EQ(v, 4.0);
    EXPECT_EQ(panel.size(), 1u);
    EXPECT_EQ(unit_bus.size(), 0u);
}

TEST(signal_map, same_name_in_two_maps_are_separate_signals) {
    signal_map power_levels;
    signal_map panel;
    power_levels.insert(power_level::ats_s_power.name, 0.0);
    panel.insert(panel::ats_s_power.name, 0.0);
    power_levels.write(power_level::ats_s_power.name, power_level::nominal);
    double v = -1.0;
    panel.read(panel::ats_s_power.name, v);
    EXPECT_EQ(v, 0.0);
}

// Names of equal length must each reach their own entry, whatever order they came in.
TEST(signal_map, names_of_equal_length_are_not_confused) {
    const std::vector<std::vector<const char*>> groups{
        {"unit1", "unit2", "unit3", "unit4", "unit5", "unit6"},
        {"A1", "A2", "B1", "B2", "C1", "C2"},
        {"S", "D", "E", "F", "G", "H", "I", "J", "K", "L"},
        {"bm_on", "unit1", "bm_of"},
        {"lb_turn_on", "ats_p_bell", "ats_chime_l", "ats_chime_r"},
    };
    for (const auto& names : groups) {
        signal_map map;
        // Inserted backwards so name order and insertion order differ.
        for (std::size_t i = names.size(); i-- > 0;) map.insert(names[i], 0.0);
        for (std::size_t i = 0; i < names.size(); ++i) map.write(names[i], static_cast<double>(i + 1));
        for (std::size_t i = 0; i < names.size(); ++i) {
            double v = 0.0;
            ASSERT_TRUE(map.read(names[i], v)) << names[i];
            EXPECT_EQ(v, static_cast<double>(i + 1)) << names[i];
        }
    }
}

// These two names share their 32-bit hash: only the text can tell them apart.
constexpr signal_name colliding_a = "mqgnyuot";
constexpr signal_name colliding_b = "gpiwzhpy";
static_assert(colliding_a.hash() == colliding_b.hash());
static_assert(colliding_a.text().size() == colliding_b.text().size());

TEST(signal_map, names_with_equal_hash_are_not_confused) {
    signal_map map;
    map.insert(colliding_a, 1.0);
    double v = 0.0;
    EXPECT_FALSE(map.read(colliding_b, v));
    EXPECT_FALSE(map.write(colliding_b, 5.0));
    map.insert(colliding_b, 2.0);
    map.write(colliding_b, 3.0);
    map.read(colliding_a, v);
    EXPECT_EQ(v, 1.0);
    map.read(colliding_b, v);
    EXPECT_EQ(v, 3.0);
}

// A name is its text: where the text is stored, and whether it was made at compile time
// or at run time, does not matter.
TEST(signal_map, a_name_is_found_by_its_text_wherever_it_is_stored) {
    signal_map built;  // compile-time names, as the train's maps are filled
    insert_table(built, entries_of(sound::table));
    signal_map made;  // names made at run time
    for (const signal_def& s : sound::table) {
        const std::string gone_after_insert(s.name.text());
        made.insert(gone_after_insert.c_str(), s.default_value);
    }

    for (const signal_def& s : sound::table) {
        SCOPED_TRACE(s.name.text());
        const std::string text(s.name.text());
        const signal_name copy{std::string_view(text)};
        EXPECT_TRUE(built.write(copy, 7.0));
        EXPECT_TRUE(made.write(s.name, 8.0));
        double v = 0.0;
        ASSERT_TRUE(built.read(s.name, v));
        EXPECT_EQ(v, 7.0);
        ASSERT_TRUE(made.read(copy, v));
        EXPECT_EQ(v, 8.0);
        EXPECT_THROW(built.insert(copy, 0.0), std::invalid_argument);
        EXPECT_THROW(made.insert(s.name, 0.0), std::invalid_argument);
    }
}

// The start of a stored text is another name, even at the same address.
constexpr signal_name longer = "unit11"_signal;
constexpr signal_name start_of_longer{longer.text().substr(0, 5)};

TEST(signal_map, the_start_of_a_stored_text_is_another_name) {
    signal_map map;
    map.insert(longer, 1.0);
    double v = 12.5;
    EXPECT_FALSE(map.read(start_of_longer, v));
    EXPECT_FALSE(map.write(start_of_longer, 2.0));
    EXPECT_EQ(v, 12.5);
    map.insert(start_of_longer, 3.0);
    map.read(longer, v);
    EXPECT_EQ(v, 1.0);
    map.read("unit1", v);
    EXPECT_EQ(v, 3.0);
}

// a1, h8 and r5 share a slot of the index but not their hash.
TEST(signal_map, names_sharing_a_slot_each_reach_their_own_entry) {
    static_assert(signal_name("a1").slot() == signal_name("h8").slot());
    static_assert(signal_name("a1").slot() == signal_name("r5").slot());
    signal_map map;
    map.insert("a1", 1.0);
    map.insert("h8", 2.0);
    map.write("h8", 20.0);
    double v = 0.0;
    map.read("a1", v);
    EXPECT_EQ(v, 1.0);
    map.read("h8", v);
    EXPECT_EQ(v, 20.0);
    v = 12.5;
    EXPECT_FALSE(map.read("r5", v));
    EXPECT_FALSE(map.reset("r5"));
    EXPECT_EQ(v, 12.5);
    EXPECT_EQ(map.position("r5"), signal_map::npos);
}

// The frame's own work: all entries at once, and reading by position.
TEST(signal_map, whole_map_operations_and_positions) {
    signal_map map;
    map.insert("bm_on", sound_value::no_change);
    map.insert("bm_loop", sound_value::silent);
    map.write("bm_on", sound_value::play_once);
    map.write("bm_loop", sound_value::continuous);
    const std::size_t on = map.position("bm_on");
    const std::size_t loop = map.position("bm_loop");
    ASSERT_NE(on, signal_map::npos);
    EXPECT_EQ(map.current_at(on), sound_value::play_once);

    map.restore_defaults();
    EXPECT_EQ(map.current_at(on), sound_value::no_change);
    EXPECT_EQ(map.current_at(loop), sound_value::silent);

    map.set_all(power_level::nominal);
    EXPECT_EQ(map.current_at(on), power_level::nominal);
    EXPECT_EQ(map.current_at(loop), power_level::nominal);
    map.reset("bm_loop");  // the default stays what was inserted
    EXPECT_EQ(map.current_at(loop), sound_value::silent);
    EXPECT_EQ(map.position("bm_off"), signal_map::npos);
}

// A copy holds values of its own: writing one map leaves the other as it was, and a
// map grown after the copy still finds every name.
TEST(signal_map, copies_are_independent) {
    signal_map original;
    original.insert("bm_on"_signal, sound_value::no_change);
    original.insert("bm_loop", sound_value::silent);
    signal_map copy(original);
    signal_map assigned;
    assigned = original;
    copy.write("bm_on"_signal, sound_value::play_once);
    assigned.write("bm_loop", sound_value::continuous);
    original.insert("bm_off"_signal, sound_value::no_change);
    original.write("bm_on"_signal, 7.0);

    double v = 0.0;
    ASSERT_TRUE(copy.read("bm_on"_signal, v));
    EXPECT_EQ(v, sound_value::play_once);
    ASSERT_TRUE(assigned.read("bm_on"_signal, v));
    EXPECT_EQ(v, sound_value::no_change);
    ASSERT_TRUE(assigned.read("bm_loop", v));
    EXPECT_EQ(v, sound_value::continuous);
    ASSERT_TRUE(original.read("bm_on"_signal, v));
    EXPECT_EQ(v, 7.0);
    ASSERT_TRUE(original.read("bm_loop", v));
    EXPECT_EQ(v, sound_value::silent);
    EXPECT_FALSE(copy.read("bm_off"_signal, v));
}

// The frame-start copy of fixed length restores every entry, also of a map that holds
// more or fewer entries than expected (a panel that carries an extra meter).
TEST(signal_map, restoring_for_an_expected_size_restores_every_entry_whatever_the_size) {
    auto check = [](auto restore, const char* expected) {
        SCOPED_TRACE(expected);
        signal_map map;
        map.insert("bm_on", sound_value::no_change);
        map.insert("bm_loop", sound_value::silent);
        map.write("bm_on", sound_value::play_once);
        map.write("bm_loop", sound_value::continuous);
        restore(map);
        EXPECT_EQ(map.current_at(map.position("bm_on")), sound_value::no_change);
        EXPECT_EQ(map.current_at(map.position("bm_loop")), sound_value::silent);
    };
    check([](signal_map& m) { m.restore_defaults_of<2>(); }, "as expected");
    check([](signal_map& m) { m.restore_defaults_of<1>(); }, "more than expected");
    check([](signal_map& m) { m.restore_defaults_of<3>(); }, "fewer than expected");
}

struct conversion {
    double value;
    std::int32_t expected;
};

class read_integer_conversion : public ::testing::TestWithParam<conversion> {};

TEST_P(read_integer_conversion, truncates_toward_zero_and_saturates) {
    const conversion& c = GetParam();
    signal_map map;
    map.insert("power_notch", 0.0);
    map.write("power_notch", c.value);
    std::int32_t out = 12345;
    ASSERT_TRUE(map.read_integer("power_notch", out));
    EXPECT_EQ(out, c.expected) << "value " << c.value;
    EXPECT_EQ(truncate_to_int32(c.value), c.expected) << "value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    values, read_integer_conversion,
    ::testing::Values(conversion{2.9, 2}, conversion{-2.9, -2}, conversion{3.99, 3},
                      conversion{-0.5, 0}, conversion{-0.0, 0}, conversion{59.9, 59},
                      conversion{sound_value::continuous, -1}, conversion{sound_value::silent, -10000},
                      conversion{sound_value::no_change, 2}, conversion{sound_value::play_once, 1},
                      // The ends of int32 and beyond them.
                      conversion{static_cast<double>(int32_max), int32_max},
                      conversion{static_cast<double>(int32_max) + 0.5, int32_max},
                      conversion{static_cast<double>(int32_max) - 0.5, int32_max - 1},
                      conversion{static_cast<double>(int32_max) + 1.0, int32_max},
                      conversion{static_cast<double>(int32_min), int32_min},
                      conversion{static_cast<double>(int32_min) - 0.9, int32_min},
                      conversion{static_cast<double>(int32_min) + 0.5, int32_min + 1},
                      conversion{1.0e300, int32_max}, conversion{-1.0e300, int32_min},
                      conversion{inf, int32_max}, conversion{-inf, int32_min},
                      conversion{nan, 0}, conversion{-nan, 0}));

}  // namespace
}  // namespace korin
