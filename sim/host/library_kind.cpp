// A Windows DLL's processor from its headers: the DOS header's offset of the PE header at
// 0x3C, then "PE\0\0" and the machine, little-endian.
#include "sim/host/library_kind.h"

#include <cstdint>

namespace korin::sim {

namespace {

constexpr std::uint16_t machine_i386 = 0x014C;
constexpr std::uint16_t machine_amd64 = 0x8664;
constexpr std::size_t pe_offset_at = 0x3C;

std::uint32_t little_endian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

std::optional<int> windows_dll_bits(std::string_view head) {
    if (head.size() < pe_offset_at + 4 || head.substr(0, 2) != "MZ") return std::nullopt;
    const std::uint32_t pe = little_endian(head, pe_offset_at, 4);
    if (pe > head.size() || head.size() - pe < 6 || head.substr(pe, 4) != std::string_view("PE\0\0", 4))
        return std::nullopt;
    switch (little_endian(head, pe + 4, 2)) {
        case machine_i386: return 32;
        case machine_amd64: return 64;
        default: return std::nullopt;
    }
}

}  // namespace korin::sim
