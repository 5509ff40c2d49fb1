// An expectation's verdict in words: what was expected and what the drive showed, in the
// language asked for.
#pragma once

#include <string>

#include "sim/drive/expectations.h"
#include "sim/text/messages.h"

namespace korin::sim {

// The expectation in words, under the author's label where there is one.
std::string expectation_what(const expectation_result& result, language in);
// What the drive showed it.
std::string expectation_detail(const expectation_result& result, language in);

}  // namespace korin::sim
