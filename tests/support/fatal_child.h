// Runs a plug-in start in a child process, for the errors that end the host process.
#pragma once

#include <filesystem>
#include <string>

namespace korin::testing {

struct fatal_outcome {
    bool exited = false;  // the child ended by itself within the time allowed
    int exit_code = -1;
    // "error!!: <text>": the caption and text of the message box on Windows, the line on
    // standard error elsewhere.
    std::string message;
};

// Starts this test program again as a host that loads library_path where it lies (by its
// wide name on Windows) and starts the train (see start_host_then_exit).
fatal_outcome run_fatal_child(const std::filesystem::path& library_path);

// The child's side: true when argv asks for it, and then it never returns normally.
bool is_fatal_child(int argc, char** argv);
[[noreturn]] void run_as_fatal_child(char** argv);
// The host's start in the child: Load and SetVehicleSpec; if the plug-in lets it go on,
// one frame at speed, one ATS-P beacon (logged when "log.txt" is beside the plug-in) and
// Dispose, then exit with child_went_on.
[[noreturn]] void start_host_then_exit(const std::filesystem::path& library_path);
// The library path the parent gave the child (the wide command line on Windows).
std::filesystem::path child_library_argument(char** argv);

// Exit code of a child whose plug-in did not end the process.
constexpr int child_went_on = 3;

// The flag that marks the child's command line.
constexpr const char* fatal_child_flag = "--korin-fatal-child";

}  // namespace korin::testing
