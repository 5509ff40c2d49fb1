// A drive as a picture: speed over location with the ATS-P curves the beacons set, where
// the protection braked, the beacons and the signal changes. Plain SVG, no dependencies.
#pragma once

#include <ostream>

#include "sim/drive_record.h"

namespace korin::sim {

// A standalone SVG document. The same record always gives the same bytes, on every
// platform and in every locale. Long drives are thinned to a few thousand points.
void write_plot_svg(const drive_record& record, std::ostream& out);

}  // namespace korin::sim
