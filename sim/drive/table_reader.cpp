// The scenario's TOML tables, read key by key through toml++.
#include "sim/drive/table_reader.h"

#include <cmath>
#include <limits>
#include <utility>

#include "sim/drive/scenario.h"
#include "sim/text/messages.h"
#include "sim/text/number_text.h"

namespace korin::sim {

namespace {

// A kind of TOML value in the user's words.
std::string type_name(const toml::node& n) {
    switch (n.type()) {
        case toml::node_type::table: return say(message::toml_type_table);
        case toml::node_type::array: return say(message::toml_type_array);
        case toml::node_type::string: return say(message::toml_type_string);
        case toml::node_type::integer: return say(message::toml_type_integer);
        case toml::node_type::floating_point: return say(message::toml_type_floating_point);
        case toml::node_type::boolean: return say(message::toml_type_boolean);
        case toml::node_type::date: return say(message::toml_type_date);
        case toml::node_type::time: return say(message::toml_type_time);
        case toml::node_type::date_time: return say(message::toml_type_date_time);
        case toml::node_type::none: break;
    }
    // Reached for none, and for a value outside the enumeration, so a string comes back whatever
    // the node holds.
    return say(message::toml_type_none);
}

}  // namespace

std::string in_quotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    // The separator goes in front of a name once the text holds something, so "a" and "b" give "a,
    // b" and an empty list gives an empty text.
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

namespace {

// toml++'s scopes ("Error while parsing <scope>: ...") by the word that starts them.
constexpr std::pair<std::string_view, message> toml_scopes[]{
    {"key-value pair", message::toml_scope_key_value_pair},
    {"table header", message::toml_scope_table_header},
    {"literal string", message::toml_scope_literal_string},
    {"string", message::toml_scope_string},
    {"value", message::toml_scope_value},
    {"array", message::toml_scope_array},
    {"inline table", message::toml_scope_inline_table},
    {"key", message::toml_scope_key},
    {"comment", message::toml_scope_comment},
    {"boolean", message::toml_scope_boolean},
    {"date", message::toml_scope_date_time},
    {"time", message::toml_scope_date_time},
    {"root table", message::toml_scope_root_table},
    {"floating-point", message::toml_scope_number},
    {"hexadecimal floating-point", message::toml_scope_number},
    {"decimal integer", message::toml_scope_number},
    {"hexadecimal integer", message::toml_scope_number},
    {"octal integer", message::toml_scope_number},
    {"binary integer", message::toml_scope_number},
};

// What toml++ expects, in words, by its own.
constexpr std::pair<std::string_view, std::string_view> toml_expected_words[]{
    {"value-terminator", "値の終わり（改行、コンマ、閉じかっこ）"},
    {"decimal digit", "数字"},
    {"digit", "数字"},
    {"a comment or whitespace", "コメントか空白"},
    {"keys, tables, whitespace or comments", "キー、テーブル、空白、コメント"},
    {"bare key starting character or string delimiter", "キーの最初の文字か引用符"},
    {"value", "値"},
    {"comma or closing ']'", "コンマか ']'"},
    {"comma or closing '}'", "コンマか '}'"},
    {"key or closing '}'", "キーか '}'"},
};

// Tries the known shapes of toml++'s reason one after another, by whole text or by opening words.
// A reason that fits none, or whose details cannot be cut out, falls through to the end and comes
// back in English.
std::string reason_in_japanese(std::string_view reason) {
    const auto starts = [&](std::string_view with) { return reason.substr(0, with.size()) == with; };
    if (reason == "encountered end-of-file") return say(message::toml_end_of_file);
    if (starts("cannot redefine existing ")) {
        const std::size_t open = reason.find('\'');
        // Without a first quote the search is skipped: npos + 1 wraps to 0 and would start again
        // at the front. Both quotes are needed to cut out the name, so "existing table 'train'"
        // gives "train" in double quotes.
        const std::size_t close = open == std::string_view::npos ? open : reason.find('\'', open + 1);
        if (close != std::string_view::npos)
            return say(message::toml_redefined, {in_quotes(reason.substr(open + 1, close - open - 1))});
    }
    if (reason == "leading zeroes are prohibited") return say(message::toml_leading_zeroes);
    if (starts("underscores")) return say(message::toml_underscores);
    if (reason == "unexpected control character") return say(message::toml_control_character);
    if (reason == "could not determine value type") return say(message::toml_unknown_value);
    // 24 is the length of "unknown escape sequence " with its trailing blank; what follows is
    // handed on as toml++ wrote it. The number must change with the prefix.
    if (starts("unknown escape sequence ")) return say(message::toml_unknown_escape, {reason.substr(24)});
    if (starts("expected ")) {
        // Splits at the last ", saw ". For "expected digit, saw 'x'" that is position 14: five
        // characters from 9 give "digit", and from 14 + 6 = 20 on stands "'x'".
        const std::size_t saw = reason.rfind(", saw ");
        if (saw != std::string_view::npos) {
            std::string what(reason.substr(9, saw - 9));
            // The whole phrase has to match, so "digit" does not catch "decimal digit". A phrase
            // without an entry stays in English inside the Japanese sentence.
            for (const auto& [english, japanese] : toml_expected_words)
                if (english == what) what = japanese;
            std::string seen(reason.substr(saw + 6));
            // Compared with the escaped form, a backslash and a letter between quotes, not with a
            // real line break.
            if (seen == "'\\n'" || seen == "'\\r'") seen = "改行";
            // A blank between Japanese and what stands in ASCII, as the manual writes them.
            const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
            // Bytes of a Japanese character in UTF-8 are 0x80 or above, so looking at the last
            // byte is enough: "数字" gets no blank, "コンマか ']'" does. The cast in the lambda matters
            // where char is signed, as such bytes would be negative there and pass for ASCII.
            if (!what.empty() && ascii(what.back())) what += ' ';
            if (!seen.empty() && ascii(seen.front())) seen.insert(0, " ");
            if (!seen.empty() && ascii(seen.back())) seen += ' ';
            return say(message::toml_expected_saw, {what, seen});
        }
    }
    return std::string(reason);
}

}  // namespace

// Takes the description apart into scope and reason, translates them separately and joins them
// again. For "Error while parsing value: leading zeroes are prohibited" the scope is "value" and
// the rest goes to reason_in_japanese.
std::string toml_mistake(std::string_view description) {
    if (current_language() != language::japanese) return std::string(description);
    constexpr std::string_view lead = "Error while parsing ";
    // Without the lead there is no scope to name, so the whole description is treated as the
    // reason.
    if (description.substr(0, lead.size()) != lead) return reason_in_japanese(description);
    const std::string_view rest = description.substr(lead.size());
    // The first ": " ends the scope; a later one belongs to the reason and stays in it.
    const std::size_t colon = rest.find(": ");
    if (colon == std::string_view::npos) return std::string(description);
    const std::string_view scope = rest.substr(0, colon);
    // Starts as the English scope, which is kept when the table has no equal entry.
    std::string scope_words(scope);
    for (const auto& [english, id] : toml_scopes)
        if (english == scope) scope_words = say(id);
    return say(message::toml_while_parsing, {scope_words, reason_in_japanese(rest.substr(colon + 2))});
}

// The one place where this class raises its errors. It does not return, so the readers below use a
// node right after their check without an else branch.
void table_reader::fail(const toml::node* node, std::string_view key, const std::string& why) const {
    const auto line = node != nullptr ? node->source().begin.line : table_.source().begin.line;
    std::string where = source_;
    if (line > 0) where += ":" + decimal(line + lines_before_);
    throw scenario_error(say(message::scenario_key_error, {where, in_quotes(full(key)), why}));
}

std::string table_reader::full(std::string_view key) const {
    // Path "train" and key "start_m" give "train.start_m"; an empty path leaves the bare key.
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}
int table_reader::line() const { return static_cast<int>(table_.source().begin.line + lines_before_); }
// Looks the key up without adding it to known_, so asking for its line does not count as reading
// it. An absent key gives the table's line.
int table_reader::line_of(std::string_view key) const {
    const toml::node* n = table_.get(key);
    return n != nullptr ? static_cast<int>(n->source().begin.line + lines_before_) : line();
}
bool table_reader::has(std::string_view key) {
    // Noted even when the key is absent: known_ holds what was asked for, which no_other_keys also
    // uses as its list of accepted names.
    known_.insert(std::string(key));
    return table_.contains(key);
}
// The typed readers get their value through here, which is how their keys come into known_.
const toml::node* table_reader::node(std::string_view key) {
    known_.insert(std::string(key));
    return table_.get(key);
}

std::optional<double> table_reader::real(std::string_view key) {
    const toml::node* n = node(key);
    if (n == nullptr) return std::nullopt;
    // Whole numbers are accepted too, so 5 and 5.0 both read as 5.0.
    if (!n->is_number()) fail(n, key, say(message::toml_expected_number, {type_name(*n)}));
    const double v = n->value<double>().value_or(0.0);
    // TOML can write inf and nan. A nan must stop here, since comparisons with it are false and it
    // would pass the range checks of non_negative and real_in.
    if (!std::isfinite(v)) fail(n, key, say(message::toml_expected_finite));
    return v;
}
double table_reader::real(std::string_view key, double fallback) { return real(key).value_or(fallback); }
double table_reader::required_real(std::string_view key) {
    if (auto v = real(key)) return *v;
    // With no node to point at, the message carries the line of the table that lacks the key.
    fail(nullptr, key, say(message::toml_missing_number));
}
double table_reader::non_negative(std::string_view key, double fallback) {
    const double v = real(key, fallback);
    if (v < 0.0) fail(table_.get(key), key, say(message::toml_negative));
    return v;
}

std::optional<std::int32_t> table_reader::integer(std::string_view key) {
    const toml::node* n = node(key);
    if (n == nullptr) return std::nullopt;
    // A floating-point value is refused even when it is whole, such as 5.0.
    if (!n->is_integer()) fail(n, key, say(message::toml_expected_whole, {type_name(*n)}));
    const std::int64_t v = n->as_integer()->get();
    // Checked in 64 bits before the cast, which would otherwise turn 2147483648 into a different
    // number.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        fail(n, key, say(message::toml_out_of_32_bits));
    return static_cast<std::int32_t>(v);
}
std::int32_t table_reader::integer(std::string_view key, std::int32_t fallback) { return integer(key).value_or(fallback); }
std::int32_t table_reader::integer_in(std::string_view key, std::int32_t fallback, std::int32_t low, std::int32_t high,
                                      const std::string& what) {
    // The fallback is put in after the range check, so it may lie outside low to high, for
    // instance as a mark for "not given".
    return optional_integer_in(key, low, high, what).value_or(fallback);
}
std::optional<std::int32_t> table_reader::optional_integer_in(std::string_view key, std::int32_t low, std::int32_t high,
                                                              const std::string& what) {
    const auto v = integer(key);
    // Both ends belong to the range: with 0 to 5, 5 passes and 6 fails. An absent key passes as no
    // value.
    if (v && (*v < low || *v > high))
        fail(table_.get(key), key,
             what.empty() ? say(message::toml_out_of_range, {decimal(*v), decimal(low), decimal(high)})
                          : say(message::toml_out_of_range_because,
                                {decimal(*v), decimal(low), decimal(high), what}));
    return v;
}
double table_reader::real_in(std::string_view key, double fallback, double low, double high, const std::string& unit) {
    const double v = real(key, fallback);
    // Unlike integer_in, this checks the fallback as well, so the fallback has to lie within low
    // and high.
    if (v < low || v > high)
        fail(table_.get(key), key, say(message::toml_range, {shortest(low), shortest(high), unit}));
    return v;
}

std::optional<std::string> table_reader::text(std::string_view key) {
    const toml::node* n = node(key);
    if (n == nullptr) return std::nullopt;
    if (!n->is_string()) fail(n, key, say(message::toml_expected_string, {type_name(*n)}));
    // An empty string counts as a value here; only an absent key gives none.
    return n->as_string()->get();
}
std::optional<bool> table_reader::boolean(std::string_view key) {
    const toml::node* n = node(key);
    if (n == nullptr) return std::nullopt;
    if (!n->is_boolean()) fail(n, key, say(message::toml_expected_boolean, {type_name(*n)}));
    return n->as_boolean()->get();
}

std::vector<std::string> table_reader::texts(std::string_view key) {
    const toml::node* n = node(key);
    // An absent key and an empty array look the same to the caller.
    if (n == nullptr) return {};
    const toml::array* a = n->as_array();
    if (a == nullptr) fail(n, key, say(message::toml_expected_strings, {type_name(*n)}));
    std::vector<std::string> values;
    for (const toml::node& e : *a) {
        // Points at the element, not the key, so in an array over several lines the message names
        // the line of the wrong entry.
        if (!e.is_string()) fail(&e, key, say(message::toml_expected_strings_in, {type_name(e)}));
        values.push_back(e.as_string()->get());
    }
    return values;
}

std::vector<double> table_reader::reals(std::string_view key) {
    const toml::node* n = node(key);
    if (n == nullptr) return {};
    const toml::array* a = n->as_array();
    if (a == nullptr) fail(n, key, say(message::toml_expected_numbers, {type_name(*n)}));
    std::vector<double> values;
    for (const toml::node& e : *a) {
        if (!e.is_number()) fail(&e, key, say(message::toml_expected_numbers_in, {type_name(e)}));
        const double v = e.value<double>().value_or(0.0);
        // Stricter than real: one negative entry refuses the whole list, while 0 is allowed.
        if (!std::isfinite(v) || v < 0.0) fail(&e, key, say(message::toml_expected_non_negative));
        values.push_back(v);
    }
    return values;
}

// The pointers lead into the parsed document and are not owned, so that document has to outlive
// the list.
std::vector<const toml::table*> table_reader::tables(std::string_view key) {
    const toml::node* n = node(key);
    if (n == nullptr) return {};
    std::vector<const toml::table*> list;
    // A single table, written [beacon] instead of [[beacon]], is taken as a list of one.
    if (const toml::table* t = n->as_table()) {
        list.push_back(t);
        return list;
    }
    const toml::array* a = n->as_array();
    if (a == nullptr) fail(n, key, say(message::toml_expected_tables, {full(key)}));
    for (const toml::node& e : *a) {
        if (!e.is_table()) fail(&e, key, say(message::toml_expected_tables_found, {full(key), type_name(e)}));
        list.push_back(e.as_table());
    }
    return list;
}
const toml::table* table_reader::table(std::string_view key) {
    const toml::node* n = node(key);
    if (n == nullptr) return nullptr;
    if (!n->is_table()) fail(n, key, say(message::toml_expected_table, {full(key), type_name(*n)}));
    return n->as_table();
}

// Compares the table's keys with those the readers noted, so a key read after this call would be
// reported as unknown. Only this table's own keys are looked at; a nested table needs a reader of
// its own.
void table_reader::no_other_keys() const {
    for (auto&& [key, value] : table_) {
        if (known_.count(std::string(key.str())) != 0) continue;
        // known_ is a sorted set, so the message lists the accepted names in alphabetical order,
        // including those the author left out. fail throws, so only the first unknown key is
        // reported.
        std::vector<std::string> names(known_.begin(), known_.end());
        fail(&value, key.str(), say(message::toml_unknown_key, {joined(names)}));
    }
}

}  // namespace korin::sim
