// A drive's note in words: its message and values worded in the language asked for.
#pragma once

#include <string>

#include "sim/drive/runner.h"
#include "sim/text/messages.h"

namespace korin::sim {

std::string note_text(const drive_note& note, language in);

}  // namespace korin::sim
