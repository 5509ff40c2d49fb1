// ATS-P beacon log writer.
#include "ats_p/debug_log.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "platform/floating_chars.h"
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
    void integer(std::int32_t value) {
        const auto [end, error] = korin::platform::to_chars(tail(), buffer_.data() + buffer_.size(), value);
        if (error == std::errc{}) length_ = static_cast<std::size_t>(end - buffer_.data());
    }
    // General notation with six significant digits and no trailing zeros: 600, 12.25, 1e+06.
    void real(double value) {
        const auto [end, error] = korin::platform::to_chars(tail(), buffer_.data() + buffer_.size(), value,
                                                std::chars_format::general, 6);
        if (error == std::errc{}) length_ = static_cast<std::size_t>(end - buffer_.data());
    }
    std::string_view view() const { return {buffer_.data(), length_}; }

private:
    char* tail() { return buffer_.data() + length_; }
    std::array<char, 256> buffer_{};
    std::size_t length_ = 0;
};

}  // namespace

std::string debug_log::date_time_text(const platform::local_date_time& t) {
    const char* weekday = (t.weekday >= 0 && t.weekday < 7) ? weekdays[t.weekday] : "???";
    const char* month = (t.month >= 1 && t.month <= 12) ? months[t.month - 1] : "???";
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d", weekday, month, t.day % 100,
                  t.hour % 100, t.minute % 100, t.second % 100, t.year % 10000);
    return text;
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
