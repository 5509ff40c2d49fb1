// Beacon descriptions: every field korin reads is shown decoded, and a field a type ignores
// is not presented as if it mattered.
#include "sim/text/beacon_text.h"

#include <gtest/gtest.h>

#include "sim/text/same_tokens.h"

namespace korin::sim {
namespace {

// Checks describe_beacon in two ways. A table pairs single beacons with their exact English text,
// and a sweep over types 0 to 100 compares the English text with the Japanese one. The sweep does
// not know what the right numbers are, only that both languages agree, so a wrong decoding shared
// by both is caught by the table alone.
struct described {
    host_beacon beacon;
    const char* text;
};

TEST(beacon_text, decodes_each_field_as_the_units_read_it) {
    // The initialisers give type, signal, distance and optional. The optional value can pack two
    // numbers: 200045 is 200 * 1000 + 45, shown as 45 km/h at 200 m. Types 5, 0 and 25 appear
    // twice, once with an effect and once with a value that has none.
    const described cases[] = {
        {{8, 4, 0.0f, 200045}, "ATS-P speed pattern 1: 45 km/h at 200 m"},
        {{9, 4, 0.0f, 300045}, "ATS-P speed pattern 2: 45 km/h at 300 m"},
        {{6, 4, 0.0f, 65}, "ATS-P speed pattern 3: 65 km/h from the beacon on"},
        {{10, 4, 0.0f, 250065}, "ATS-P speed pattern 4: 65 km/h at 250 m"},
        {{3, 0, 600.0f, 0}, "ATS-P signal stop pattern: 10 km/h at 586 m, signal 0 (stop), optional 0"},
        {{5, 0, 100.0f, 0}, "ATS-P stop section, signal 0 (stop): 15 km/h over 150 m"},
        {{5, 2, 100.0f, 0}, "ATS-P stop section, signal 2: no effect"},
        {{4, 0, 0.0f, 0}, "ATS-P immediate stop, signal 0 (stop): emergency brake"},
        {{12, 4, 0.0f, 300}, "ATS-P stop point: 0 km/h at 300 m"},
        {{11, 4, 0.0f, 0}, "ATS-P fixed limit: 20 km/h until a type 21"},
        {{18, 4, 0.0f, 0}, "ATS-P end of speed pattern 1"},
        {{25, 4, 0.0f, 2}, "ATS-P sub-command 2: ends the stop pattern and ATS-P's charge"},
        {{25, 4, 0.0f, 7}, "ATS-P sub-command 7: no effect"},
        {{0, 0, 600.0f, 0}, "ATS-S stop-signal warning, signal 0 (stop): warning, confirm within 5 s"},
        {{0, 3, 600.0f, 0}, "ATS-S stop-signal warning, signal 3: no effect"},
        {{55, 4, 0.0f, 45}, "ATS-S fixed speed check: emergency brake at or above 45 km/h"},
        {{61, 0, 0.0f, 5000}, "ATS-S time check, signal 0 (stop): emergency brake if more than 5000 ms since the time mark"},
        {{99, 0, 0.0f, 0}, "type 99: not a korin beacon (logged by ATS-P only)"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe_beacon(c.beacon), c.text) << "type " << c.beacon.type;
}

// Every type, korin's or not, at the stop aspect and another, in Japanese: the same numbers
// as in English, in Japanese words.
TEST(beacon_text, every_type_in_japanese_tells_the_same_numbers) {
    // Each type meets four beacons, 404 in all, with the optional value as a packed pair, 2, 0 and
    // 1, so that branches on the signal or on small values are reached too.
    for (std::int32_t type = 0; type <= 100; ++type)
        for (const host_beacon b : {host_beacon{type, 0, 600.0f, 300045}, host_beacon{type, 3, 120.0f, 2},
                                    host_beacon{type, 4, 0.0f, 0}, host_beacon{type, 4, 0.0f, 1}}) {
            const std::string english = describe_beacon(b, language::english);
            const std::string japanese = describe_beacon(b, language::japanese);
            // Names the beacon's English text in each failure below, as the loop variables are not
            // printed.
            SCOPED_TRACE(english);
            EXPECT_TRUE(testing::has_japanese(japanese)) << japanese;
            // One Japanese character is enough for the check above; this one finds English words
            // left in a half-translated text, apart from the two allowed.
            EXPECT_TRUE(testing::english_words(japanese, {"optional", "korin"}).empty()) << japanese;
            EXPECT_EQ(testing::tokens_by_line(english), testing::tokens_by_line(japanese)) << japanese;
        }
}

}  // namespace
}  // namespace korin::sim
