// A drive as a picture: speed over location with the ATS-P curves the beacons set, where
// the protection braked, the beacons and the signal changes. Plain SVG, no dependencies.
#pragma once

#include <ostream>

#include "sim/drive/drive_record.h"
#include "sim/output/plot_summary.h"

namespace korin::sim {

// A standalone SVG document. The same drive always gives the same bytes, on every
// platform and in every locale.
void write_plot_svg(const plot_summary& summary, std::ostream& out);

// The plot of a drive kept whole.
void write_plot_svg(const drive_record& record, std::ostream& out);

}  // namespace korin::sim
