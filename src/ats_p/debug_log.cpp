// ATS-P beacon log writer.
#include "ats_p/debug_log.h"

#include <array>

#include "platform/number_text.h"
#include "vocabulary/library_file.h"
#include "vocabulary/signal_map.h"

namespace korin {

namespace {

constexpr std::string_view rule = "------------ ";
constexpr std::string_view module_name = "korin.dll";
constexpr std::string_view version_text = "1.10.07.0114.2353";
constexpr std::string_view unloaded = "module unloaded.";
// English names, whatever the process locale.
constexpr const char* weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A beacon block composed in place, so that logging a beacon never allocates.
class block {
public:
    void text(std::string_view s) {
        for (char c : s)
            if (length_ < buffer_.size()) buffer_[length_++] = c;
    }
    void integer(std::int32_t value) { text(platform::decimal(value)); }
    // General notation with six significant digits and no trailing zeros: 600, 12.25, 1e+06.
    void real(double value) { text(platform::general(value, 6)); }
    std::string_view view() const { return {buffer_.data(), length_}; }

private:
    std::array<char, 256> buffer_{};
    std::size_t length_ = 0;
};

}  // namespace

std::string debug_log::date_time_text(const platform::local_date_time& t) {
    const char* weekday = (t.weekday >= 0 && t.weekday < 7) ? weekdays[t.weekday] : "???";
    const char* month = (t.month >= 1 && t.month <= 12) ? months[t.month - 1] : "???";
    std::string text = std::string(weekday) + ' ' + month + ' ';
    text.append(platform::zero_padded(t.day % 100, 2)).append(1, ' ');
    text.append(platform::zero_padded(t.hour % 100, 2)).append(1, ':');
    text.append(platform::zero_padded(t.minute % 100, 2)).append(1, ':');
    text.append(platform::zero_padded(t.second % 100, 2)).append(1, ' ');
    return text.append(platform::zero_padded(t.year % 10000, 4));
}

std::string debug_log::header(const platform::local_date_time& loaded_at) {
    std::string text(rule);
    text.append(module_name).append(" version : ").append(version_text).append(" today is ");
    return text + date_time_text(loaded_at);
}

debug_log::debug_log(const std::filesystem::path& directory, const platform::local_date_time& loaded_at) {
    const std::filesystem::path path = library_file(directory, file_name);
    if (path.empty()) return;
    {
        std::ifstream probe(path);
        if (!probe.is_open()) return;
    }
    // Text mode: the platform's own line ends. Append: the route author's file is never
    // shortened. A failed open leaves the writes lost, not the train affected.
    file_.open(path, std::ios::out | std::ios::app);
    enabled_ = true;
    // The date and time end with their own line break, and the header line once more.
    file_ << header(loaded_at) << "\n\n" << std::flush;
}

debug_log::~debug_log() {
    if (file_.is_open()) file_ << rule << unloaded << '\n' << std::flush;
}

void debug_log::write_beacon(const host_beacon& beacon, double location_m) {
    block b;
    b.text("---- called : ats_p2::do_passed_beacon location : ");
    b.integer(truncate_to_int32(location_m));
    b.text("\n\ttype : ");
    b.integer(beacon.type);
    b.text("\n\tsignal : ");
    b.integer(beacon.signal);
    b.text("\n\tdistance : ");
    b.real(beacon.distance_m);
    b.text("\n\toptional : ");
    b.integer(beacon.optional);
    b.text("\n");
    if (!enabled_) return;
    const std::string_view text = b.view();
    file_.write(text.data(), static_cast<std::streamsize>(text.size()));
    file_ << '\n' << std::flush;
}

}  // namespace korin
