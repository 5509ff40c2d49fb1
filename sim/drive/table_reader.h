// One table of a scenario's TOML, read key by key: its values by type and range, and every
// mistake reported by file, line and the key's dotted name.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

namespace korin::sim {

std::string in_quotes(std::string_view s);

// The names with commas between them.
std::string joined(const std::vector<std::string>& names);

// What toml++ says of a file that is not TOML, in the user's language: its own English for
// an English user, the table's Japanese for a Japanese one (its English where no form here
// knows the shape).
std::string toml_mistake(std::string_view description);

// One TOML table with the dotted name of where it sits, so that every message can say
// which key of which line is wrong, and which keys were not understood.
class table_reader {
public:
    // first_line: the line of the whole file where the table's text begins, for a table
    // parsed from a piece of it.
    table_reader(const toml::table& table, std::string path, std::string source, std::uint32_t first_line = 1)
        : table_(table), path_(std::move(path)), source_(std::move(source)), lines_before_(first_line - 1) {}

    // Raises scenario_error; a missing node names the table's own line.
    [[noreturn]] void fail(const toml::node* node, std::string_view key, const std::string& why) const;

    std::string full(std::string_view key) const;
    int line() const;
    int line_of(std::string_view key) const;
    bool has(std::string_view key);
    const toml::node* node(std::string_view key);

    std::optional<double> real(std::string_view key);
    double real(std::string_view key, double fallback);
    double required_real(std::string_view key);
    double non_negative(std::string_view key, double fallback);

    std::optional<std::int32_t> integer(std::string_view key);
    std::int32_t integer(std::string_view key, std::int32_t fallback);
    std::int32_t integer_in(std::string_view key, std::int32_t fallback, std::int32_t low, std::int32_t high,
                            const std::string& what = "");
    // what, if given, says where the range comes from ("the vehicle's power notches").
    std::optional<std::int32_t> optional_integer_in(std::string_view key, std::int32_t low, std::int32_t high,
                                                    const std::string& what = "");
    double real_in(std::string_view key, double fallback, double low, double high, const std::string& unit);

    std::optional<std::string> text(std::string_view key);
    std::optional<bool> boolean(std::string_view key);

    std::vector<std::string> texts(std::string_view key);
    std::vector<double> reals(std::string_view key);

    // The tables of an array of tables such as [[beacon]]; none when the key is absent.
    std::vector<const toml::table*> tables(std::string_view key);
    const toml::table* table(std::string_view key);

    // Call last: any key that nothing asked for is a mistake, most often a typing error.
    void no_other_keys() const;

    const std::string& source() const { return source_; }

private:
    const toml::table& table_;
    std::string path_;
    std::string source_;
    std::uint32_t lines_before_;
    std::set<std::string> known_;
};

}  // namespace korin::sim
