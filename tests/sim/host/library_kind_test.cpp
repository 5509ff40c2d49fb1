// A library's build read from its header: the processor of a Windows DLL, nothing for any
// other file, and never a read beyond the bytes given.
#include "sim/host/library_kind.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace korin::sim {
namespace {

// A DOS header pointing at a PE header at pe_at, with its machine.
std::string dll_head(std::uint32_t pe_at, std::uint16_t machine, std::size_t size = 128) {
    std::string head(size, '\0');
    head[0] = 'M', head[1] = 'Z';
    for (int i = 0; i < 4; ++i) head[0x3C + i] = static_cast<char>(pe_at >> (8 * i));
    if (std::uint64_t{pe_at} + 6 <= size) {
        head.replace(pe_at, 4, std::string("PE\0\0", 4));
        head[pe_at + 4] = static_cast<char>(machine & 0xFF);
        head[pe_at + 5] = static_cast<char>(machine >> 8);
    }
    return head;
}

TEST(library_kind, names_the_bits_of_a_windows_dll_only) {
    struct case_ {
        const char* name;
        std::string head;
        std::optional<int> bits;
    };
    const case_ cases[] = {
        {"x86", dll_head(0x40, 0x014C), 32},
        {"x64", dll_head(0x40, 0x8664), 64},
        {"ARM64", dll_head(0x40, 0xAA64), std::nullopt},
        {"a shared object", "\x7F" "ELF\x02\x01\x01" + std::string(120, '\0'), std::nullopt},
        {"the PE header beyond the bytes read", dll_head(0x1000, 0x8664), std::nullopt},
        {"the PE header offset out of range", dll_head(0xFFFFFFFF, 0x8664), std::nullopt},
        {"cut inside the machine", dll_head(0x40, 0x8664).substr(0, 0x45), std::nullopt},
        {"an empty file", "", std::nullopt},
    };
    for (const case_& c : cases) EXPECT_EQ(windows_dll_bits(c.head), c.bits) << c.name;
}

}  // namespace
}  // namespace korin::sim
