// Entry of the tests that drive the built plug-in; also the child host of the
// fatal-error tests.
#include <gtest/gtest.h>

#include "support/fatal_child.h"

int main(int argc, char** argv) {
    if (korin::testing::is_fatal_child(argc, argv)) korin::testing::run_as_fatal_child(argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
