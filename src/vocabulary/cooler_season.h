// When the cooler fan runs: decided once, from the local date and time at load.
#pragma once

namespace korin {

// month 1..12, hour 0..23. July to September all day; May, June and October from
// 08:00:00 to 22:59:59.
constexpr bool is_cooler_season(int month, int hour) {
    if (month >= 7 && month <= 9) return true;
    if (month == 5 || month == 6 || month == 10) return hour >= 8 && hour <= 22;
    return false;
}

}  // namespace korin
