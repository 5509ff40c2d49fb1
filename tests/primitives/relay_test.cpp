// relay: energise moves the contact away from its rest state, release back to it.
#include "primitives/relay.h"

#include <gtest/gtest.h>

#include <string>

namespace korin {
namespace {

struct relay_case {
    std::string ops;  // 'e' energise, 'r' release
    bool state;
};

class relay_rules : public ::testing::TestWithParam<relay_case> {};

TEST_P(relay_rules, contact_follows_last_operation) {
    const relay_case& c = GetParam();
    relay r;
    for (char op : c.ops) {
        if (op == 'e') r.energise();
        if (op == 'r') r.release();
    }
    EXPECT_EQ(r.state, c.state) << "ops \"" << c.ops << '"';
}

INSTANTIATE_TEST_SUITE_P(cases, relay_rules,
                         ::testing::Values(relay_case{"", false}, relay_case{"e", true}, relay_case{"ee", true},
                                           relay_case{"er", false}, relay_case{"r", false}, relay_case{"ere", true}));

}  // namespace
}  // namespace korin
