// The recording's block checksum.
#include "vocabulary/recording_format.h"

namespace korin::recording {

namespace {
// Eight tables, so that eight bytes take eight look-ups and no loop of bits.
using crc_tables = std::array<std::array<std::uint32_t, 256>, 8>;
constexpr crc_tables make_tables() {
    crc_tables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // One step of the reflected polynomial per bit, lowest bit first.
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // t[k][i] carries byte i on through k further zero bytes, so each table needs the one before
    // it complete.
    for (std::size_t k = 1; k < 8; ++k)
        for (std::uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    return t;
}
constexpr crc_tables tables = make_tables();
}  // namespace

std::uint32_t crc32(const unsigned char* bytes, std::size_t count, std::uint32_t crc) {
    // Undoes the inversion of the previous result, so passing that result in continues the same
    // checksum; a count of 0 gives crc back unchanged.
    crc = ~crc;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // Shifts assemble the word low byte first whatever the machine's byte order; the running
        // crc touches only these four bytes.
        const std::uint32_t low = crc ^ (std::uint32_t{bytes[i]} | std::uint32_t{bytes[i + 1]} << 8 |
                                         std::uint32_t{bytes[i + 2]} << 16 | std::uint32_t{bytes[i + 3]} << 24);
        // The first byte has seven more after it in the group and so takes table 7; the last takes
        // table 0.
        crc = tables[7][low & 0xFFu] ^ tables[6][(low >> 8) & 0xFFu] ^ tables[5][(low >> 16) & 0xFFu] ^
              tables[4][low >> 24] ^ tables[3][bytes[i + 4]] ^ tables[2][bytes[i + 5]] ^ tables[1][bytes[i + 6]] ^
              tables[0][bytes[i + 7]];
    }
    // The up to seven bytes left over go one at a time.
    for (; i < count; ++i) crc = tables[0][(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

}  // namespace korin::recording
