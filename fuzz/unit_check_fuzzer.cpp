// Any bytes as a unit specification file, to korin-sim check and to the plug-in's reader:
// check's verdict is the plug-in's (refused exactly when the plug-in would refuse, the same
// values taken), what it prints names lines of the file, and nothing crashes or hangs.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "sim/tools/unit_check.h"
#include "vocabulary/unit_parameters.h"

namespace {

std::string file_path;

[[noreturn]] void violated(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "invariant violated: %s %s\n", what, detail.c_str());
    std::abort();
}

bool same(const korin::unit_specification& a, const korin::unit_specification& b) {
    return a.electric_brake_off_speed_kmh == b.electric_brake_off_speed_kmh && a.p2_max_speed_kmh == b.p2_max_speed_kmh &&
           a.eb_equipped == b.eb_equipped && a.p_timing_kmh == b.p_timing_kmh &&
           a.electric_brake_on_notch == b.electric_brake_on_notch && a.lb_on_base_time_ms == b.lb_on_base_time_ms &&
           a.lb_off_base_time_ms == b.lb_off_base_time_ms;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char name[] = "/tmp/korin-fuzz-unit-check-XXXXXX";
    if (mkdtemp(name) == nullptr) return 1;
    file_path = std::string(name) + "/unit_specification.cfg";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::ofstream(file_path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));

    // The plug-in reads the file at SetVehicleSpec with this reader.
    const korin::unit_specification_result plugin = korin::read_unit_specification(file_path);
    std::ostringstream printed;
    const int status = korin::sim::check_unit_specification(file_path, false, printed);
    if ((status == 1) != !plugin.parsed) violated("check's verdict is not the plug-in's", printed.str());
    if (status != 0 && status != 1) violated("check's status");

    const korin::sim::unit_check_report report = korin::sim::check_unit_text(text);
    if (report.reading.parsed.has_value() != plugin.parsed.has_value()) violated("the text and the file differ");
    if (plugin.parsed && !same(*plugin.parsed, *report.reading.parsed)) violated("check takes other values");
    if (report.rows.empty() == plugin.parsed.has_value()) violated("values shown for a refused file, or none");
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    for (const korin::sim::unit_diagnostic& d : report.diagnostics)
        if (d.line < 1 || d.line > lines) violated("a note names no line of the file", d.text);
    return 0;
}
