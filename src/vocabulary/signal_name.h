// A signal name with its hash computed once, so map lookups compare a number first, and
// its slot in a map's index, which for a name written in the code is a constant.
// Names of the vocabulary are written "text"_signal: their text is then kept once in the
// whole library, at one address per distinct text, so that a map finds them by address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korin {

class signal_name {
public:
    constexpr signal_name(std::string_view text) : signal_name(text, false) {}
    constexpr signal_name(const char* text) : signal_name(std::string_view(text), false) {}

    constexpr std::string_view text() const { return text_; }
    constexpr std::uint32_t hash() const { return hash_; }
    // Where a map's index keeps this name: one of 256.
    constexpr std::uint8_t slot() const { return static_cast<std::uint8_t>((hash_ * slot_multiplier) >> 24); }
    // Written "text"_signal: two such names are the same name exactly when their texts
    // start at the same address.
    constexpr bool interned() const { return interned_; }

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
    constexpr signal_name(std::string_view text, bool interned)
        : text_(text), hash_(hash_of(text)), interned_(interned) {}

    template <std::size_t n>
    friend struct signal_text;

    std::string_view text_;
    std::uint32_t hash_;
    bool interned_;
};

// The text of a "text"_signal name as a template argument: the language keeps one
// object for each distinct value of it in the whole program.
template <std::size_t n>
struct signal_text {
    constexpr signal_text(const char (&text)[n]) {
        for (std::size_t i = 0; i < n; ++i) chars[i] = text[i];
    }
    constexpr signal_name name() const { return signal_name(std::string_view(chars, n - 1), true); }

    char chars[n];
};

template <signal_text text>
constexpr signal_name operator""_signal() {
    return text.name();
}

}  // namespace korin
