// A drive as a picture: speed over location with the ATS-P curves the beacons set, where
// the protection braked, the beacons and the signal changes. Plain SVG, no dependencies.
#pragma once

#include <ostream>

#include "sim/drive/drive_record.h"
#include "sim/drive/scenario.h"
#include "sim/output/drive_output.h"
#include "sim/output/plot_summary.h"

namespace korin::sim {

// A standalone SVG document. The same drive always gives the same bytes, on every
// platform and in every locale.
void write_plot_svg(const plot_summary& summary, std::ostream& out);

// The plot as an output of a drive: its summary gathered as the drive runs, drawn once
// the drive is over.
class plot_svg_writer : public drive_output {
public:
    plot_svg_writer(std::ostream& out, const scenario& drive);
    void on_beacon(const beacon_event& beacon) override { summary_.on_beacon(beacon); }
    void on_signal(const signal_event& signal) override { summary_.on_signal(signal); }
    void on_frame(const frame_sample& frame) override { summary_.on_frame(frame); }
    void on_event(const protection_event& event) override { summary_.on_event(event); }
    void finish(const finished_drive&) override { write_plot_svg(summary_, out_); }

private:
    plot_summary summary_;
    std::ostream& out_;
};

// The plot of a drive kept whole.
void write_plot_svg(const drive_record& record, std::ostream& out);

}  // namespace korin::sim
