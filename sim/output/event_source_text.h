// A protection event's source in the user's words.
#pragma once

#include <string>

#include "sim/drive/event_names.h"
#include "sim/text/messages.h"

namespace korin::sim {

// "ATS mode" is 「ATS モード」 in Japanese; the equipment's own names stay as they are.
std::string event_source_text(event_source source, language in);

}  // namespace korin::sim
