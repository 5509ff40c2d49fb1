// relay: energise moves the contact away from its rest state, release back to it.
#include "primitives/relay.h"

#include <gtest/gtest.h>

#include <string>

namespace korin {
namespace {

struct relay_case {
    bool initial;
    std::string ops;  // 'e' energise, 'r' release
    bool state;
};

class relay_rules : public ::testing::TestWithParam<relay_case> {};

TEST_P(relay_rules, contact_follows_last_operation) {
    const relay_case& c = GetParam();
    relay r(c.initial);
    for (char op : c.ops) {
        if (op == 'e') r.energise();
        if (op == 'r') r.release();
    }
    EXPECT_EQ(r.state, c.state) << "initial " << c.initial << ", ops \"" << c.ops << '"';
}

INSTANTIATE_TEST_SUITE_P(cases, relay_rules,
                         ::testing::Values(relay_case{false, "", false},
                                           relay_case{false, "e", true},
                                           relay_case{false, "ee", true},
                                           relay_case{false, "er", false},
                                           relay_case{false, "r", false},
                                           relay_case{true, "", true},
                                           relay_case{true, "e", false},
                                           relay_case{true, "er", true}));

}  // namespace
}  // namespace korin
