// The cooler season by month and hour of the local time at load.
#include "vocabulary/cooler_season.h"

#include <gtest/gtest.h>

namespace korin {
namespace {

struct season_case {
    int month;
    int day;  // the rule does not look at the day; it is here to name the moment
    int hour;
    int minute;
    bool season;
};

// The rule is by hour only: the minute is carried to show which side of the hour counts.
TEST(cooler_season, by_month_and_hour) {
    const season_case cases[] = {
        {10, 31, 22, 59, true}, {10, 31, 23, 0, false}, {4, 1, 12, 0, false},
        {8, 15, 3, 0, true},    {5, 1, 7, 59, false},   {5, 1, 8, 0, true},
        {6, 30, 22, 59, true},  {6, 30, 23, 0, false},  {10, 1, 0, 0, false},
        {7, 1, 0, 0, true},     {9, 30, 23, 59, true},  {1, 1, 12, 0, false},
        {3, 31, 12, 0, false},  {11, 1, 12, 0, false},  {12, 31, 12, 0, false},
    };
    for (const season_case& c : cases) {
        EXPECT_EQ(is_cooler_season(c.month, c.hour), c.season)
            << c.day << '.' << c.month << ' ' << c.hour << ':' << c.minute;
    }
}

}  // namespace
}  // namespace korin
