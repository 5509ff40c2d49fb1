// Runs a command and reports its peak resident memory and its time (the clock's and the CPU's); fails when the peak
// exceeds the bound given. For the check that korin-sim's memory does not grow with the
// drive, and for the memory benchmark. POSIX only.
//   peak_memory MAX_MB [--status N] COMMAND [ARGUMENTS...]   (N: the command's expected exit status, default 0)
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: peak_memory MAX_MB COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    const double max_mb = std::strtod(argv[1], nullptr);
    int expected = 0;
    if (argc > 4 && std::string(argv[2]) == "--status") {
        expected = std::atoi(argv[3]);
        argv += 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("peak_memory: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("peak_memory: cannot run the command");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) {
        std::perror("peak_memory: wait4");
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
    // The processor's time too: on a shared machine it varies far less than the clock's.
    const auto cpu_s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    std::printf("peak_memory: %.1f s (CPU %.2f s), peak RSS %.1f MB (bound %.1f MB)\n", seconds,
                cpu_s(usage.ru_utime) + cpu_s(usage.ru_stime), peak_mb, max_mb);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expected) {
        std::printf("peak_memory: the command ended with status %d, expected %d\n",
                    WIFEXITED(status) ? WEXITSTATUS(status) : -1, expected);
        return 1;
    }
    return peak_mb <= max_mb ? 0 : 1;
}
