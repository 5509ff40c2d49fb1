// korin-sim's command line in the user's language: the help's own words and the parser's
// mistakes told through the message table, as every other message of korin-sim.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace korin::sim {

// Gives the whole app (its subcommands included) the labels, help flags and option groups
// of the current language, and tells its parse mistakes in it; once every option is added.
void speak_users_language(CLI::App& app);

// A parse mistake of the command line in the current language, with the pointer to
// --help; for CLI's own wording the English form keeps it word for word.
std::string command_line_mistake(const CLI::Error& e);

}  // namespace korin::sim
