// The parser's mistakes are read back from its own English (CLI11 tells no parts of them)
// and told again through the table; a mistake of a shape not known here keeps its English.
#include "sim/commands/command_line_words.h"

#include <memory>
#include <regex>
#include <string_view>
#include <utility>

#include "sim/text/messages.h"

namespace korin::sim {

namespace {

// The placeholders CLI11 prints for an option's value, by its name for them.
constexpr std::pair<std::string_view, message> value_kinds[]{
    {"TEXT", message::help_text},
    {"UINT", message::help_whole},
    {"INT", message::help_whole},
    {"FLOAT", message::help_number},
};

std::string value_kind(const std::string& kind) {
    for (const auto& [name, id] : value_kinds)
        if (name == kind) return say(id);
    return kind;
}

// CLI11's help with its columns counted as a terminal shows them: a Japanese character
// takes two columns, not its three bytes.
class display_width_formatter : public CLI::Formatter {
public:
    std::string make_option(const CLI::Option* option, bool is_positional) const override {
        return row(make_option_name(option, is_positional) + make_option_opts(option), make_option_desc(option));
    }
    std::string make_subcommand(const CLI::App* command) const override {
        return row(command->get_display_name(true), command->get_description());
    }

private:
    // The name in the first column, the description beside it (under it when the name is
    // too wide), each further line of the description indented alike.
    std::string row(const std::string& name, const std::string& description) const {
        const std::string first = "  " + name;
        const std::size_t width = display_width(first);
        const std::string indent(column_width_, ' ');
        std::string out = first;
        if (!description.empty()) {
            out += width >= column_width_ ? "\n" + indent : std::string(column_width_ - width, ' ');
            for (const char c : description) {
                out += c;
                if (c == '\n') out += indent;
            }
        }
        return out + "\n";
    }
};

void name_groups(CLI::App& app) {
    if (CLI::Option* help = app.get_help_ptr()) help->description(say(message::help_help));
    for (CLI::Option* option : app.get_options())
        if (option->get_group() == "Options") option->group(say(message::help_options));
    for (CLI::App* command : app.get_subcommands({})) {
        command->group(say(message::help_subcommands));
        command->formatter(app.get_formatter());
        name_groups(*command);
    }
}

std::string told(const CLI::Error& e) {
    const std::string what = e.what();
    std::smatch m;
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
        const std::size_t at = what.find(": ");
        if (at != std::string::npos) {
            const bool many = what.rfind("The following arguments", 0) == 0;
            return say(many ? message::cli_not_expected_many : message::cli_not_expected_one, {what.substr(at + 2)});
        }
    }
    if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
        if (what == "A subcommand is required") return say(message::cli_command_required);
        static const std::regex required("^(.+) is required$");
        if (std::regex_match(what, m, required)) return say(message::cli_required, {m.str(1)});
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
        static const std::regex missing("^(.+): ([0-9]+) required (\\S+) missing$");
        if (std::regex_match(what, m, missing))
            return say(message::cli_value_missing, {m.str(1), m.str(2), value_kind(m.str(3))});
    }
    if (dynamic_cast<const CLI::ValidationError*>(&e) != nullptr) {
        static const std::regex not_in("^(.+): (.*) not in (\\{.*\\})$");
        if (std::regex_match(what, m, not_in)) return say(message::cli_not_one_of, {m.str(1), m.str(2), m.str(3)});
    }
    if (dynamic_cast<const CLI::ConversionError*>(&e) != nullptr) {
        static const std::regex not_converted("^Could not convert: (.+) = (.*)$");
        if (std::regex_match(what, m, not_converted)) return say(message::cli_not_converted, {m.str(1), m.str(2)});
    }
    if (dynamic_cast<const CLI::ExcludesError*>(&e) != nullptr) {
        static const std::regex excludes("^(\\S+) excludes (\\S+)$");
        if (std::regex_match(what, m, excludes)) return say(message::cli_excludes, {m.str(1), m.str(2)});
    }
    return what;
}

}  // namespace

std::string command_line_mistake(const CLI::Error& e) {
    return told(e) + "\n" + say(message::cli_more_help) + "\n";
}

void speak_users_language(CLI::App& app) {
    const auto formatter = std::make_shared<display_width_formatter>();
    app.formatter(formatter);
    formatter->label("Usage", say(message::help_usage));
    formatter->label("OPTIONS", say(message::help_options_badge));
    formatter->label("SUBCOMMAND", say(message::help_command_badge));
    formatter->label("Positionals", say(message::help_positionals));
    formatter->label("REQUIRED", say(message::help_required));
    formatter->label("Excludes", say(message::help_excludes));
    for (const auto& [name, id] : value_kinds) formatter->label(std::string(name), say(id));
    name_groups(app);
    app.failure_message([](const CLI::App*, const CLI::Error& e) { return command_line_mistake(e); });
}

}  // namespace korin::sim
