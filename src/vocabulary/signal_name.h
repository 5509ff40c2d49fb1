// A signal name with its hash computed once, so map lookups compare a number first.
#pragma once

#include <cstdint>
#include <string_view>

namespace korin {

class signal_name {
public:
    constexpr signal_name(std::string_view text) : text_(text), hash_(hash_of(text)) {}
    constexpr signal_name(const char* text) : signal_name(std::string_view(text)) {}

    constexpr std::string_view text() const { return text_; }
    constexpr std::uint32_t hash() const { return hash_; }

    // FNV-1a, 32 bits.
    static constexpr std::uint32_t hash_of(std::string_view text) {
        std::uint32_t h = 2166136261u;
        for (char c : text) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return h;
    }

private:
    std::string_view text_;
    std::uint32_t hash_;
};

}  // namespace korin
