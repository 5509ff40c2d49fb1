// The CSV trace of a drive.
#include "sim/output/trace_csv.h"

#include <cstdint>
#include <string>

#include "platform/number_text.h"
#include "sim/text/number_text.h"

namespace korin::sim {

namespace {

// Shortest round-trip text in fixed notation: an exponent (100000 as "1e+05") reads badly
// in a location column.
template <typename Float>
void append_float(std::string& line, Float value) {
    line += platform::shortest_fixed(value).view();
}

// Builds the column names in the order in which on_frame() writes its values. Only the position
// ties a value to its name, so a column added here needs its value at the same place there.
std::string header_row() {
    std::string line = "time_ms,location_m,speed_kmh,brake,power,reverser,driver_brake,driver_power,driver_reverser";
    for (const host_array_row& row : panel::rows) {
        line += ",panel.";
        append_int(line, row.index);
        line += '.';
        line += row.signal.name.text();
    }
    for (const host_array_row& row : sound::rows) {
        line += ",sound.";
        append_int(line, row.index);
        line += '.';
        line += row.signal.name.text();
    }
    line += '\n';
    return line;
}

}  // namespace

trace_csv_writer::trace_csv_writer(std::ostream& out) : out_(out) {
    const std::string header = header_row();
    out_.write(header.data(), static_cast<std::streamsize>(header.size()));
    // The header's length is a first guess at a row's length; on_frame() clears line_ but keeps
    // its buffer, so rows seldom allocate.
    line_.reserve(header.size());
}

void trace_csv_writer::on_frame(const frame_sample& f) {
    std::string& line = line_;
    line.clear();
    append_int(line, f.time_ms);
    line += ',';
    append_float(line, f.location_m);
    line += ',';
    append_float(line, f.speed_kmh);
    line += ',';
    append_int(line, f.commands.brake);
    line += ',';
    append_int(line, f.commands.power);
    line += ',';
    append_int(line, f.commands.reverser);
    line += ',';
    append_int(line, f.driver_brake);
    line += ',';
    append_int(line, f.driver_power);
    line += ',';
    append_int(line, f.driver_reverser);
    // The values are written without looking at panel::rows, so f.panel must hold one value for
    // each of its entries, in the same order, or the cells slide away from their headings. The
    // same holds for f.sound and sound::rows.
    for (std::int32_t v : f.panel) {
        line += ',';
        append_int(line, v);
    }
    for (std::int32_t v : f.sound) {
        line += ',';
        append_int(line, v);
    }
    line += '\n';
    // The row goes out in one unformatted write, which the stream's width and locale settings do
    // not touch.
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void write_trace_csv(const drive_record& record, std::ostream& out) {
    trace_csv_writer writer(out);
    for (const frame_sample& f : record.frames) writer.on_frame(f);
}

}  // namespace korin::sim
