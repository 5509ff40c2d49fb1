// A drive as a CSV table, one row per frame, for diffing runs and for spreadsheets,
// written as the drive runs.
#pragma once

#include <ostream>

#include <string>

#include "sim/output/drive_output.h"
#include "sim/drive/drive_record.h"

namespace korin::sim {

// Columns: time_ms, location_m, speed_kmh, brake, power, reverser (the commands the
// plug-in returned), driver_brake, driver_power, driver_reverser (the driver's handles as
// last set), then every listed panel and sound entry as "panel.<index>.<name>" and
// "sound.<index>.<name>" in the order of panel::rows and sound::rows.
//
// The text is the same on every platform and in every locale, so traces of different
// builds compare byte for byte: integers in plain decimal; location and speed as the
// shortest decimal that reads back to the same double or float, in fixed notation
// (never an exponent), -0 keeping its sign; "nan", "inf", "-inf" for values that are
// not finite; comma separated, no spaces, '\n' after every row. Open the stream in
// binary mode.
class trace_csv_writer : public drive_output {
public:
    // Writes the header row.
    explicit trace_csv_writer(std::ostream& out);
    // Writes the frame's row.
    void on_frame(const frame_sample& frame) override;

private:
    std::ostream& out_;
    std::string line_;
};

// The trace of a drive kept whole.
void write_trace_csv(const drive_record& record, std::ostream& out);

}  // namespace korin::sim
