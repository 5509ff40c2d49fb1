// Child processes for the fatal-error tests: a fork that starts the host, so that it runs
// under whatever runs the tests (valgrind included).
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "support/fatal_child.h"

namespace korin::testing {

std::filesystem::path child_library_argument(char** argv) { return argv[2]; }

fatal_outcome run_fatal_child(const std::filesystem::path& library_path) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipe_ends[1], STDERR_FILENO);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        alarm(20);  // a child that hangs ends by the alarm, not by the plug-in
        start_host_then_exit(library_path);
    }
    close(pipe_ends[1]);
    fatal_outcome outcome;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0) outcome.message.append(buffer, static_cast<std::size_t>(n));
    close(pipe_ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return outcome;
    outcome.exited = WIFEXITED(status);
    if (outcome.exited) outcome.exit_code = WEXITSTATUS(status);
    while (!outcome.message.empty() && (outcome.message.back() == '\n' || outcome.message.back() == '\r'))
        outcome.message.pop_back();
    return outcome;
}

}  // namespace korin::testing
