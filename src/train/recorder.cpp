// The recorder: records into a block made at load, written out as a whole block.
#include "train/recorder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/number_text.h"

namespace korin {

namespace {

static_assert(std::endian::native == std::endian::little, "the format is little-endian, as every host is");

// Before the payload: its length and the block's number.
constexpr std::size_t length_bytes = 8;

// The host-array index of every recorded entry, fixed at build time.
constexpr auto entry_indices = [] {
    std::array<std::size_t, recording::array_entries> indices{};
    for (std::size_t e = 0; e < indices.size(); ++e) indices[e] = static_cast<std::size_t>(recording::entry_index(e));
    return indices;
}();

}  // namespace

std::string recorder::file_stem(const platform::local_date_time& t) {
    // 2026-12-19_08-30-05
    std::string stem(platform::zero_padded(t.year % 10000, 4));
    const std::pair<char, int> parts[] = {{'-', t.month}, {'-', t.day}, {'_', t.hour}, {'-', t.minute}, {'-', t.second}};
    for (const auto& [separator, value] : parts) stem.append(1, separator).append(platform::zero_padded(value % 100, 2));
    return stem;
}

std::unique_ptr<recorder> recorder::start(const std::filesystem::path& folder,
                                          const platform::local_date_time& loaded_at, std::uint8_t library_state) {
    platform::new_file file = platform::new_file::create(folder, file_stem(loaded_at), recording::file_suffix);
    if (!file.is_open()) return nullptr;
    return std::make_unique<recorder>(std::move(file), loaded_at, library_state);
}

recorder::recorder(platform::new_file file, const platform::local_date_time& loaded_at, std::uint8_t library_state)
    : file_(std::move(file)), buffer_(std::make_unique<unsigned char[]>(length_bytes + block_bytes + recording::block_trailer_bytes)) {
    unsigned char head[recording::file_head_bytes] = {};
    std::memcpy(head, recording::magic.data(), recording::magic.size());
    std::memcpy(head + 4, &recording::format_version, sizeof recording::format_version);
    if (!file_.write(head, sizeof head)) file_.close();
    length_ = length_bytes;

    put_u8(static_cast<std::uint8_t>(recording::tag::loaded));
    constexpr std::string_view version = KORIN_VERSION;
    static_assert(version.size() < 256);
    put_u8(static_cast<std::uint8_t>(version.size()));
    put(version.data(), version.size());
    for (int part : {loaded_at.year, loaded_at.month, loaded_at.day, loaded_at.hour, loaded_at.minute,
                     loaded_at.second, loaded_at.weekday}) {
        const auto v = static_cast<std::int16_t>(part);
        put(&v, sizeof v);
    }
    put_u8(static_cast<std::uint8_t>(sizeof(void*) * 8));
#ifdef _WIN32
    put_u8(static_cast<std::uint8_t>(recording::platform_code::windows));
#else
    put_u8(static_cast<std::uint8_t>(recording::platform_code::posix));
#endif
    put_u8(library_state);
}

recorder::~recorder() { end(recording::end_reason::unloaded); }

void recorder::close_with(std::uint8_t tag, std::size_t bytes, std::uint8_t field) {
    if (!recording()) return;
    room_for(bytes);
    put_u8(tag);
    if (bytes > 1) put_u8(field);
    write_block();
    file_.close();
}

void recorder::dispose() { close_with(static_cast<std::uint8_t>(recording::tag::disposed), 1, 0); }

void recorder::end(recording::end_reason why) {
    close_with(static_cast<std::uint8_t>(recording::tag::ended), 2, static_cast<std::uint8_t>(why));
}

void recorder::put(const void* bytes, std::size_t count) {
    std::memcpy(buffer_.get() + length_, bytes, count);
    length_ += count;
}

void recorder::room_for(std::size_t bytes) {
    if (length_ + bytes > length_bytes + block_bytes) write_block();
}

// The block as one write: its length and number, the records, the length again and the
// CRC-32 of number and records.
void recorder::write_block() {
    frames_in_block_ = 0;
    if (!recording()) return;
    const std::uint32_t payload = static_cast<std::uint32_t>(length_ - length_bytes);
    if (payload == 0) return;
    ++block_number_;
    std::memcpy(buffer_.get(), &payload, sizeof payload);
    std::memcpy(buffer_.get() + 4, &block_number_, sizeof block_number_);
    const std::uint32_t crc = recording::crc32(buffer_.get() + 4, payload + 4);
    put(&payload, sizeof payload);
    put(&crc, sizeof crc);
    // A failed write ends the recording, quietly: the drive goes on as before.
    if (!file_.write(buffer_.get(), length_)) file_.close();
    length_ = length_bytes;
}

void recorder::vehicle_spec(const host_vehicle_spec& vehicle, const std::optional<std::string>& unit_file) {
    if (!recording()) return;
    room_for(1 + sizeof vehicle + 4);
    put_u8(static_cast<std::uint8_t>(recording::tag::vehicle_spec));
    put(&vehicle, sizeof vehicle);
    const std::uint32_t size = unit_file ? static_cast<std::uint32_t>(unit_file->size()) : recording::no_unit_file;
    put(&size, sizeof size);
    // A file larger than a block runs on into the next ones.
    for (std::size_t at = 0; unit_file && at < unit_file->size();) {
        room_for(1);
        const std::size_t part = std::min(unit_file->size() - at, length_bytes + block_bytes - length_);
        put(unit_file->data() + at, part);
        at += part;
    }
    // Written at once: a file the plug-in refuses ends the host's process right after.
    write_block();
}

void recorder::call(recording::tag tag, std::int32_t argument) {
    if (!recording()) return;
    room_for(5);
    put_u8(static_cast<std::uint8_t>(tag));
    put_i32(argument);
}

void recorder::call(recording::tag tag) {
    if (!recording()) return;
    room_for(1);
    put_u8(static_cast<std::uint8_t>(tag));
}

void recorder::plugin_version(std::int32_t version) { call(recording::tag::plugin_version, version); }

void recorder::beacon(const host_beacon& beacon) {
    if (!recording()) return;
    room_for(1 + sizeof beacon);
    put_u8(static_cast<std::uint8_t>(recording::tag::beacon));
    put(&beacon, sizeof beacon);
}

// Each entry that differs from its baseline, by its number; the count goes first.
void recorder::put_entries(const std::array<std::int32_t, recording::array_entries>& now,
                           const std::array<std::int32_t, recording::array_entries>& baseline) {
    const std::size_t count_at = length_++;
    std::uint8_t count = 0;
    for (std::size_t e = 0; e < now.size(); ++e) {
        if (now[e] == baseline[e]) continue;
        ++count;
        put_u8(static_cast<std::uint8_t>(e));
        put_i32(now[e]);
    }
    buffer_[count_at] = count;
}

void recorder::frame_in(const host_vehicle_state& state, const std::int32_t* panel, const std::int32_t* sound) {
    if (!recording()) return;
    room_for(recording::largest_elapse_record);
    put_u8(static_cast<std::uint8_t>(recording::tag::elapse));
    flags_at_ = length_++;
    flags_ = 0;

    // The state's fields by their bits, as the bits that changed without their high zero
    // bytes: -0.0 and every NaN come back as they went, a value that moves a little costs little.
    // Location is the one 8-byte field, the eight after it 4 bytes each.
    const auto* now = reinterpret_cast<const unsigned char*>(&state);
    const auto* before = reinterpret_cast<const unsigned char*>(&state_);
    static_assert(recording::state_fields[0].bytes == 8 && recording::state_fields[1].offset == 8);
    std::array<std::uint64_t, recording::state_fields.size()> bits{};
    std::uint16_t changed = 0;
    std::size_t fields = 0;
    {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, now, 8);
        std::memcpy(&b, before, 8);
        if (a != b) {
            changed = 1;
            bits[fields++] = a ^ b;
        }
    }
    for (std::size_t f = 1; f < recording::state_fields.size(); ++f) {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        std::memcpy(&a, now + 8 + 4 * (f - 1), 4);
        std::memcpy(&b, before + 8 + 4 * (f - 1), 4);
        if (a == b) continue;
        changed = static_cast<std::uint16_t>(changed | (1u << f));
        bits[fields++] = a ^ b;
    }
    if (changed != 0) {
        put(&changed, sizeof changed);
        std::array<std::uint8_t, recording::state_fields.size() + 1> widths{};
        for (std::size_t i = 0; i < fields; ++i)
            widths[i] = static_cast<std::uint8_t>((std::bit_width(bits[i]) + 7) / 8);
        for (std::size_t i = 0; i < fields; i += 2) put_u8(static_cast<std::uint8_t>(widths[i] | widths[i + 1] << 4));
        // Eight bytes each time, kept only as wide as the field's change: the block has room.
        for (std::size_t i = 0; i < fields; ++i) {
            std::memcpy(buffer_.get() + length_, &bits[i], 8);
            length_ += widths[i];
        }
        state_ = state;
        flags_ |= recording::state_changed;
    }

    // The host's own values in the entries, which the plug-in then overwrites, against
    // whichever baseline differs less: what the plug-in left, or what the host passed.
    std::size_t from_left = 0;
    std::size_t from_passed = 0;
    auto take = [&](const std::int32_t* array, std::size_t from, std::size_t to) {
        for (std::size_t e = from; e < to; ++e) {
            const std::int32_t v = array[entry_indices[e]];
            entries_now_[e] = v;
            from_left += v != entries_out_[e];
            from_passed += v != entries_in_[e];
        }
    };
    take(panel, 0, panel::rows.size());
    take(sound, panel::rows.size(), recording::array_entries);
    const bool as_left = from_left <= from_passed;
    if (as_left) flags_ |= recording::arrays_in_as_left;
    if ((as_left ? from_left : from_passed) != 0) {
        put_entries(entries_now_, as_left ? entries_out_ : entries_in_);
        flags_ |= recording::arrays_in_changed;
    }
    entries_in_ = entries_now_;
}

void recorder::frame_out(const std::int32_t* panel, const std::int32_t* sound, const host_handles& handles) {
    if (!recording()) return;
    // What the plug-in left, against what it left in the frame before.
    const std::size_t count_at = length_++;
    std::uint8_t count = 0;
    auto run = [&](const std::int32_t* array, std::size_t from, std::size_t to) {
        for (std::size_t e = from; e < to; ++e) {
            const std::int32_t v = array[entry_indices[e]];
            if (v == entries_out_[e]) continue;
            entries_out_[e] = v;
            ++count;
            put_u8(static_cast<std::uint8_t>(e));
            put_i32(v);
        }
    };
    run(panel, 0, panel::rows.size());
    run(sound, panel::rows.size(), recording::array_entries);
    if (count == 0) {
        length_ = count_at;
    } else {
        buffer_[count_at] = count;
        flags_ |= recording::arrays_out_changed;
    }

    const std::array<std::int32_t, 4> now{handles.brake, handles.power, handles.reverser, handles.constant_speed};
    const std::array<std::int32_t, 4> before{handles_.brake, handles_.power, handles_.reverser, handles_.constant_speed};
    if (now != before) {
        std::uint8_t mask = 0;
        const std::size_t mask_at = length_++;
        for (std::size_t h = 0; h < now.size(); ++h) {
            if (now[h] == before[h]) continue;
            mask = static_cast<std::uint8_t>(mask | (1u << h));
            put_i32(now[h]);
        }
        buffer_[mask_at] = mask;
        handles_ = handles;
        flags_ |= recording::handles_changed;
    }
    buffer_[flags_at_] = flags_;
    if (++frames_in_block_ >= frames_per_block) write_block();
}

}  // namespace korin
