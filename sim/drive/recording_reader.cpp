// The recording reader.
#include "sim/drive/recording_reader.h"

#include <cstring>

#include "sim/text/messages.h"

namespace korin::sim {

namespace {

template <typename T>
bool take(const std::string& s, std::size_t& at, T& value) {
    if (s.size() - at < sizeof value) return false;
    std::memcpy(&value, s.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

// One elapse record's group of entries: a mask, then the changed ones.
bool take_entries(const std::string& s, std::size_t& at, std::array<std::int32_t, recording::array_entries>& entries) {
    std::uint64_t mask = 0;
    if (!take(s, at, mask)) return false;
    for (std::size_t e = 0; e < entries.size(); ++e)
        if ((mask >> e & 1u) != 0 && !take(s, at, entries[e])) return false;
    return true;
}

}  // namespace

recording_reader::recording_reader(std::string bytes, const std::string& source) : source_(source) {
    if (bytes.size() < recording::file_head_bytes ||
        std::memcmp(bytes.data(), recording::magic.data(), recording::magic.size()) != 0)
        throw recording_error(source + ": not a korin recording (.krec)");
    std::memcpy(&head_.format_version, bytes.data() + 4, sizeof head_.format_version);
    if (head_.format_version == 0 || head_.format_version > recording::format_version)
        throw recording_error(source + ": a recording of format version " + std::to_string(head_.format_version) +
                              "; this korin-sim reads format versions 1 to " +
                              std::to_string(recording::format_version) + " (a later korin-sim reads it)");

    // The blocks, up to the first that is not whole.
    std::size_t at = recording::file_head_bytes;
    std::size_t blocks = 0;
    while (at < bytes.size()) {
        std::uint32_t length = 0;
        std::size_t p = at;
        std::uint32_t again = 0;
        std::uint32_t crc = 0;
        const bool whole = take(bytes, p, length) && bytes.size() - p >= length &&
                           (p += length, take(bytes, p, again)) && take(bytes, p, crc) && again == length &&
                           recording::crc32(reinterpret_cast<const unsigned char*>(bytes.data() + at + 4), length) == crc;
        if (!whole) {
            cut_ = say(message::recording_cut_block,
                       {std::to_string(blocks + 1), std::to_string(at), std::to_string(bytes.size())});
            break;
        }
        stream_.append(bytes, at + 4, length);
        at = p;
        ++blocks;
    }

    std::size_t h = 0;
    std::uint8_t tag = 0;
    std::uint8_t length = 0;
    std::array<std::int16_t, 7> when{};
    std::uint8_t bits = 0;
    std::uint8_t platform = 0;
    if (!take(stream_, h, tag) || tag != static_cast<std::uint8_t>(recording::tag::loaded) || !take(stream_, h, length) ||
        stream_.size() - h < length)
        throw recording_error(source + ": not a korin recording (no whole first block)");
    head_.korin_version = stream_.substr(h, length);
    h += length;
    for (std::int16_t& part : when)
        if (!take(stream_, h, part)) throw recording_error(source + ": not a korin recording (no whole first block)");
    if (!take(stream_, h, bits) || !take(stream_, h, platform))
        throw recording_error(source + ": not a korin recording (no whole first block)");
    head_.loaded_at = {when[0], when[1], when[2], when[3], when[4], when[5], when[6]};
    head_.library_bits = bits;
    head_.platform = platform == static_cast<std::uint8_t>(recording::platform_code::windows) ? "Windows" : "Linux";
    cursor_.at = h;

    cursor peek = cursor_;
    recorded_call call;
    while (decode(peek, call)) {
        if (call.tag == recording::tag::vehicle_spec && !vehicle_spec_) vehicle_spec_ = call;
        if (call.tag == recording::tag::elapse) {
            first_frame_ms_ = call.state.time_ms;
            break;
        }
    }
}

bool recording_reader::next(recorded_call& call) {
    if (ended_) return false;
    const std::size_t before = cursor_.at;
    if (decode(cursor_, call)) {
        if (call.tag == recording::tag::disposed) ended_ = true;
        return true;
    }
    if (cursor_.at < stream_.size() && cut_.empty())
        cut_ = say(message::recording_broken_record, {std::to_string(before)});
    else if (cut_.empty() && !ended_)
        cut_ = say(message::recording_no_dispose);
    ended_ = true;
    return false;
}

bool recording_reader::decode(cursor& c, recorded_call& call) const {
    std::size_t at = c.at;
    std::uint8_t tag = 0;
    if (!take(stream_, at, tag)) return false;
    call.tag = static_cast<recording::tag>(tag);
    switch (call.tag) {
        case recording::tag::vehicle_spec: {
            std::uint32_t size = 0;
            if (!take(stream_, at, call.vehicle_spec) || !take(stream_, at, size)) return false;
            call.unit_file.reset();
            if (size != recording::no_unit_file) {
                if (stream_.size() - at < size) return false;
                call.unit_file = stream_.substr(at, size);
                at += size;
            }
            break;
        }
        case recording::tag::initialize:
        case recording::tag::set_power:
        case recording::tag::set_brake:
        case recording::tag::set_reverser:
        case recording::tag::key_down:
        case recording::tag::key_up:
        case recording::tag::horn_blow:
        case recording::tag::set_signal:
            if (!take(stream_, at, call.argument)) return false;
            break;
        case recording::tag::beacon:
            if (!take(stream_, at, call.beacon)) return false;
            break;
        case recording::tag::door_open:
        case recording::tag::door_close:
        case recording::tag::disposed:
            break;
        case recording::tag::elapse: {
            std::uint8_t flags = 0;
            if (!take(stream_, at, flags)) return false;
            cursor next = c;
            if ((flags & recording::state_changed) != 0) {
                std::uint16_t mask = 0;
                if (!take(stream_, at, mask)) return false;
                auto* bytes = reinterpret_cast<unsigned char*>(&next.state);
                for (std::size_t f = 0; f < recording::state_fields.size(); ++f) {
                    if ((mask >> f & 1u) == 0) continue;
                    const auto [offset, width] = recording::state_fields[f];
                    if (stream_.size() - at < width) return false;
                    std::memcpy(bytes + offset, stream_.data() + at, width);
                    at += width;
                }
            }
            if ((flags & recording::arrays_in_changed) != 0 && !take_entries(stream_, at, next.entries)) return false;
            call.entries_in = next.entries;
            if ((flags & recording::arrays_out_changed) != 0 && !take_entries(stream_, at, next.entries)) return false;
            call.entries_out = next.entries;
            if ((flags & recording::handles_changed) != 0) {
                std::uint8_t mask = 0;
                if (!take(stream_, at, mask)) return false;
                std::int32_t* handles[] = {&next.handles.brake, &next.handles.power, &next.handles.reverser,
                                           &next.handles.constant_speed};
                for (std::size_t h = 0; h < 4; ++h)
                    if ((mask >> h & 1u) != 0 && !take(stream_, at, *handles[h])) return false;
            }
            call.state = next.state;
            call.handles = next.handles;
            next.at = at;
            c = next;
            return true;
        }
        default:
            return false;
    }
    c.at = at;
    return true;
}

}  // namespace korin::sim
