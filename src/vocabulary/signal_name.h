// A signal name with its hash computed once, so map lookups compare a number first, and
// its slot in a map's index, which for a name written in the code is a constant.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace korin {

class signal_name {
public:
    constexpr signal_name(std::string_view text) : text_(text), hash_(hash_of(text)), constant_(false) {}
    constexpr signal_name(const char* text)
        : text_(text), hash_(hash_of(text_)), constant_(std::is_constant_evaluated()) {}

    constexpr std::string_view text() const { return text_; }
    constexpr std::uint32_t hash() const { return hash_; }
    // Where a map's index keeps this name: one of 256.
    constexpr std::uint8_t slot() const { return static_cast<std::uint8_t>((hash_ * slot_multiplier) >> 24); }
    // Made at compile time from a whole string: the text then lies in storage that lives
    // and stays unchanged as long as the program and ends at its first null, so two such
    // names whose texts start at one address are the same name.
    constexpr bool constant() const { return constant_; }

    // FNV-1a, 32 bits.
    static constexpr std::uint32_t hash_of(std::string_view text) {
        std::uint32_t h = 2166136261u;
        for (char c : text) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return h;
    }

    // Chosen so that every name of the vocabulary has a slot of its own.
    static constexpr std::uint32_t slot_multiplier = 0xfe115a2bu;

private:
    std::string_view text_;
    std::uint32_t hash_;
    bool constant_;
};

}  // namespace korin
