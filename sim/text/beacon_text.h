// A beacon in a route author's words: which equipment takes it, what it is, and its fields
// decoded the way korin reads them ("ATS-P speed pattern 1: 45 km/h at 200 m").
#pragma once

#include <string>

#include "sim/text/messages.h"
#include "vocabulary/host_records.h"

namespace korin::sim {

// One line, without the location; names the type number for types korin ignores. English
// unless told otherwise: the files that quote beacons keep English.
std::string describe_beacon(const host_beacon& beacon, language in = language::english);

}  // namespace korin::sim
