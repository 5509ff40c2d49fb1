// korin-sim's exit statuses, the same for every command.
#pragma once

namespace korin::sim {

constexpr int status_failed = 1;  // an expectation failed, a result differed, check refused the file
constexpr int status_error = 2;   // the command could not run
// An interrupted drive exits with 128 and the signal's number, as a shell reports it: 130
// for Ctrl-C (SIGINT), 143 for SIGTERM.
constexpr int status_interrupted_base = 128;

}  // namespace korin::sim
