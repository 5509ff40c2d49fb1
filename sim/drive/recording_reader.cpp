// The recording reader.
#include "sim/drive/recording_reader.h"

#include <bit>
#include <cstring>

#include "platform/number_text.h"
#include "sim/text/number_text.h"
#include "sim/host/input_file.h"
#include "sim/text/messages.h"

namespace korin::sim {

namespace {

// Reads a recording block by block and turns its bytes into the calls they hold. The constructor
// checks the file head and takes the Load record from the first block; after that the caller
// repeats next() until it gives false and then asks how the reading ended. next() lets decode()
// try the bytes in pending_ and has read_block() append a checked block when a record is
// incomplete, so a record may run over several blocks. Frames are stored as changes, so decode()
// carries the last state, entries and handles from one frame to the next. The two functions at the
// end each run a reader of their own.
template <typename T>
bool take(const std::string& s, std::size_t& at, T& value) {
    // The position must not be past the end, or the unsigned subtraction would wrap. On false
    // neither the position nor the value has changed.
    if (s.size() - at < sizeof value) return false;
    std::memcpy(&value, s.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

// The bytes go into the value as they stand, with no change of byte order.
template <typename T>
bool read_value(std::istream& in, T& value) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof value));
}

std::string hex_byte(std::uint8_t v) { return platform::hexadecimal(v, 2).str(); }

bool known_tag(std::uint8_t value, std::uint16_t version) {
    using recording::tag;
    // A byte that is no tag matches no case and reaches the false at the end.
    switch (static_cast<tag>(value)) {
        case tag::loaded:
        case tag::vehicle_spec:
        case tag::initialize:
        case tag::elapse:
        case tag::disposed:
        case tag::set_power:
        case tag::set_brake:
        case tag::set_reverser:
        case tag::key_down:
        case tag::key_up:
        case tag::horn_blow:
        case tag::door_open:
        case tag::door_close:
        case tag::set_signal:
        case tag::beacon: return true;
        // In a version 1 recording these two count as unknown and end the reading as damage.
        case tag::plugin_version:
        case tag::ended: return version >= 2;
    }
    return false;
}

}  // namespace

recording_reader::recording_reader(std::istream& in, std::uint64_t size, const std::string& source)
    : in_(in), size_(size), source_(source) {
    std::array<unsigned char, recording::file_head_bytes> head{};
    if (size_ < head.size() || !in_.read(reinterpret_cast<char*>(head.data()), head.size()) ||
        std::memcmp(head.data(), recording::magic.data(), recording::magic.size()) != 0)
        throw recording_error(say(message::recording_not_krec, {source}));
    // Needed before the first read_block(), which chooses the size of the block head and the reach
    // of the checksum by it.
    std::memcpy(&head_.format_version, head.data() + 4, sizeof head_.format_version);
    if (head_.format_version == 0 || head_.format_version > recording::format_version)
        throw recording_error(say(message::recording_later_version,
                                  {source, decimal(head_.format_version),
                                   decimal(recording::format_version)}));

    // The Load record, always first, in the first block.
    const auto no_first_block = [&] { return recording_error(say(message::recording_no_first_block, {source})); };
    if (!read_block()) throw no_first_block();
    std::size_t h = 0;
    std::uint8_t tag = 0;
    std::uint8_t length = 0;
    std::array<std::int16_t, 7> when{};
    std::uint8_t bits = 0;
    std::uint8_t platform = 0;
    // The whole Load record must lie in the first block: whatever is missing here throws instead
    // of reading a second block.
    if (!take(pending_, h, tag) || tag != static_cast<std::uint8_t>(recording::tag::loaded) ||
        !take(pending_, h, length) || pending_.size() - h < length)
        throw no_first_block();
    head_.korin_version = pending_.substr(h, length);
    h += length;
    for (std::int16_t& part : when)
        if (!take(pending_, h, part)) throw no_first_block();
    if (!take(pending_, h, bits) || !take(pending_, h, platform)) throw no_first_block();
    if (head_.format_version >= 2) {
        std::uint8_t state = 0;
        if (!take(pending_, h, state)) throw no_first_block();
        head_.library_state = state;
    }
    head_.loaded_at = {when[0], when[1], when[2], when[3], when[4], when[5], when[6]};
    head_.library_bits = bits;
    head_.windows = platform == static_cast<std::uint8_t>(recording::platform_code::windows);
    // The first next() goes on with the byte after the Load record, in the same block.
    at_ = h;
    loaded_ = true;
}

// The first fault stands: once the reading is cut short or damaged, later calls change neither the
// verdict nor its words. Setting no_more_blocks_ also keeps read_block() from trying again.
void recording_reader::stop(recording_end how, std::string what) {
    if (end_ != recording_end::reading && end_ != recording_end::whole) return;
    end_ = how;
    problem_ = std::move(what);
    no_more_blocks_ = true;
}

// Goes back from the last part to one that begins at or before the position and adds the distance
// into it. For a part from 100 with file offset 148, position 130 gives 148 + 30 = 178.
std::uint64_t recording_reader::offset_of(std::size_t at) const {
    for (std::size_t i = parts_.size(); i-- > 0;)
        if (parts_[i].from <= at) return parts_[i].file_offset + (at - parts_[i].from);
    // No part begins that early, as when there are none yet, so the next block's place stands in.
    return next_block_at_;
}

std::uint32_t recording_reader::block_of(std::size_t at) const {
    for (std::size_t i = parts_.size(); i-- > 0;)
        if (parts_[i].from <= at) return parts_[i].block;
    return blocks_read_;
}

// One block: its length (and from version 2 its number), the payload, the length again and
// the checksum. A block the file's end cuts off is a recording cut short; any other fault
// is damage.
bool recording_reader::read_block() {
    if (no_more_blocks_) return false;
    const std::uint64_t left = size_ - next_block_at_;
    // An end exactly between two blocks is no fault here; next() judges it by whether the
    // recording had its closing record.
    if (left == 0) {
        no_more_blocks_ = true;
        return false;
    }
    // Blocks are counted from 1, and blocks_read_ moves on only when the block has passed every
    // check.
    const std::uint32_t block = blocks_read_ + 1;
    const bool numbered = head_.format_version >= 2;
    const std::size_t head_bytes = numbered ? 8 : 4;
    const auto cut = [&] {
        stop(recording_end::cut_short, say(message::recording_cut_block, {decimal(block),
                                                                         decimal(next_block_at_),
                                                                         decimal(size_)}));
        return false;
    };
    const auto damaged = [&](const std::string& what) {
        stop(recording_end::damaged,
             say(message::recording_damaged_block, {decimal(block), decimal(next_block_at_), what,
                                                    decimal(left), decimal(size_)}));
        return false;
    };
    std::uint32_t length = 0;
    if (left < 4) return cut();
    // Set by absolute offset, so it does not matter where an earlier read left the stream.
    in_.seekg(static_cast<std::streamoff>(next_block_at_));
    if (!read_value(in_, length)) return damaged(say(message::block_unreadable));
    // Checked before pending_ grows, so a damaged length cannot ask for a huge buffer.
    if (length == 0 || length > recording::block_payload_bytes)
        return damaged(say(message::block_bad_length, {decimal(length)}));
    // In version 2 a payload of 100 bytes makes a block of 116: 8 of head, the payload, then 4 for
    // the repeated length and 4 for the checksum.
    const std::uint64_t whole = head_bytes + std::uint64_t{length} + recording::block_trailer_bytes;
    std::uint32_t number = 0;
    if (numbered && left >= head_bytes) {
        if (!read_value(in_, number)) return damaged(say(message::block_unreadable));
        // Even a block the end cuts off carries the next number.
        if (number != block) return damaged(say(message::block_out_of_order, {decimal(number)}));
    }
    if (left < whole) {
        // A crash leaves nothing after its cut: a whole next block further on means this
        // one's length is damaged, not cut by the end.
        if (numbered && next_block_follows(block + 1)) return damaged(say(message::block_bad_length, {decimal(length)}));
        return cut();
    }
    // What is taken goes before the block joins the rest: pending_ stays a block or so.
    if (at_ > 0) {
        // Positions into pending_ shift with this, so none from before a read_block() may be used
        // after it; next() goes on from at_, which becomes 0.
        pending_.erase(0, at_);
        for (part& p : parts_) p.from = p.from >= at_ ? p.from - at_ : 0;
        while (parts_.size() > 1 && parts_[1].from == 0) parts_.erase(parts_.begin());
        at_ = 0;
    }
    // The payload goes right behind what is left over, which makes a record split between two
    // blocks one run of bytes for decode().
    const std::size_t start = pending_.size();
    pending_.resize(start + length);
    std::uint32_t again = 0;
    std::uint32_t crc = 0;
    if (!in_.read(pending_.data() + start, length) || !read_value(in_, again) || !read_value(in_, crc)) {
        // Takes the block's bytes out again, so that pending_ holds nothing that failed a check.
        pending_.resize(start);
        return damaged(say(message::block_unreadable));
    }
    const auto* payload = reinterpret_cast<const unsigned char*>(pending_.data() + start);
    // In version 2 the checksum runs over the number and then the payload, the first result being
    // the start of the second. The length is not in it; its repetition after the payload covers
    // that.
    const std::uint32_t computed =
        numbered ? recording::crc32(payload, length,
                                    recording::crc32(reinterpret_cast<const unsigned char*>(&number), sizeof number))
                 : recording::crc32(payload, length);
    std::string why;
    if (again != length) why = say(message::block_length_not_repeated);
    else if (computed != crc) why = say(message::block_bad_checksum);
    if (!why.empty()) {
        pending_.resize(start);
        return damaged(why);
    }
    // The offset kept is that of the payload's first byte, past the block head. These changes come
    // after all checks, so a refused block leaves next_block_at_ at its own start, as the messages
    // need it.
    parts_.push_back({start, next_block_at_ + head_bytes, block});
    next_block_at_ += whole;
    blocks_read_ = block;
    return true;
}

// Looks for a whole block with this number anywhere behind the head of the current one. The
// current length is in doubt and cannot say where the next block starts, so every byte offset is
// tried. It holds the rest of the file in memory and moves the stream.
bool recording_reader::next_block_follows(std::uint32_t number) {
    const std::uint64_t from = next_block_at_ + 8;
    if (size_ <= from) return false;
    std::string rest(static_cast<std::size_t>(size_ - from), '\0');
    in_.seekg(static_cast<std::streamoff>(from));
    if (!in_.read(rest.data(), static_cast<std::streamsize>(rest.size()))) return false;
    // 16 is the head and trailer of a block without payload. For a length of 100 the number is at
    // 4, the payload at 8, the repeated length at 108 and the checksum at 112, counted from the
    // candidate's start.
    for (std::size_t at = 0; at + 16 <= rest.size(); ++at) {
        std::uint32_t n = 0;
        std::uint32_t length = 0;
        std::memcpy(&n, rest.data() + at + 4, 4);
        // The number is compared first because it rules out most offsets cheaply; the checksum is
        // worked out only where number and both lengths agree.
        if (n != number) continue;
        std::memcpy(&length, rest.data() + at, 4);
        if (length == 0 || length > recording::block_payload_bytes || rest.size() - at < 16 + std::size_t{length}) continue;
        std::uint32_t again = 0;
        std::uint32_t crc = 0;
        std::memcpy(&again, rest.data() + at + 8 + length, 4);
        std::memcpy(&crc, rest.data() + at + 12 + length, 4);
        if (again == length &&
            crc == recording::crc32(reinterpret_cast<const unsigned char*>(rest.data() + at + 4), length + 4))
            return true;
    }
    return false;
}

// The place named is the start of the record, not the byte at which decoding noticed the fault.
void recording_reader::broken_record(std::size_t at, std::string what) {
    const std::uint64_t offset = offset_of(at);
    stop(recording_end::damaged,
         say(message::recording_damaged_record, {what, decimal(offset), decimal(block_of(at)),
                                                 decimal(size_ - offset), decimal(size_)}));
}

// The call is filled in place and only the fields of its tag are set; the others keep what an
// earlier call left there. After false its contents mean nothing, and end() and problem() tell why
// the reading stopped.
bool recording_reader::next(recorded_call& call) {
    if (end_ != recording_end::reading) return false;
    while (true) {
        // The closing record itself was handed out by the call before; this one finds out whether
        // the file stops there too.
        if (ended_) {
            // Nothing may follow the end: not in its block, not in another.
            if (at_ < pending_.size()) {
                broken_record(at_, say(message::record_after_end));
            } else if (next_block_at_ < size_) {
                stop(recording_end::damaged,
                     say(message::recording_damaged_record,
                         {say(message::record_after_end), decimal(next_block_at_), decimal(blocks_read_ + 1),
                          decimal(size_ - next_block_at_), decimal(size_)}));
            } else {
                end_ = recording_end::whole;
            }
            return false;
        }
        const std::size_t before = at_;
        switch (decode(call)) {
            case decoded::call:
                if (call.tag == recording::tag::elapse) ++frames_;
                // Either record closes the recording. In version 1 only the first can, since the
                // other is refused as unknown.
                if (call.tag == recording::tag::disposed || call.tag == recording::tag::ended) ended_ = true;
                return true;
            case decoded::broken: return false;
            case decoded::more:
                // The record is decoded again from its first byte once the next block has joined.
                // A record longer than a block goes round this loop several times.
                at_ = before;
                if (read_block()) continue;
                // Still reading means read_block() met the exact end of the file, not a faulty
                // block, whose verdict is already set.
                if (end_ == recording_end::reading) {
                    // Every block whole, and no end record: the host stopped between two blocks.
                    if (at_ < pending_.size())
                        stop(recording_end::cut_short, say(message::recording_broken_off, {decimal(offset_of(at_))}));
                    else
                        stop(recording_end::cut_short, say(message::recording_no_dispose));
                }
                return false;
        }
    }
}

// Works on a local position and on copies, and moves at_ only when the record is complete. Whoever
// adds a field must return more before changing any member, since next() repeats the whole record
// after reading a block.
recording_reader::decoded recording_reader::decode(recorded_call& call) {
    const std::string& s = pending_;
    std::size_t at = at_;
    const std::size_t record_at = at_;
    std::uint8_t tag = 0;
    if (!take(s, at, tag)) return decoded::more;
    const auto broken = [&](std::string what) {
        broken_record(record_at, std::move(what));
        return decoded::broken;
    };
    if (!known_tag(tag, head_.format_version)) return broken(say(message::record_unknown_tag, {hex_byte(tag)}));
    call.tag = static_cast<recording::tag>(tag);
    switch (call.tag) {
        case recording::tag::loaded: return broken(say(message::record_second_load));
        case recording::tag::vehicle_spec: {
            std::uint32_t size = 0;
            if (!take(s, at, call.vehicle_spec) || !take(s, at, size)) return decoded::more;
            // The call is reused, so a unit file from an earlier record must not remain when this
            // one has none.
            call.unit_file.reset();
            // The marker for no file differs from a size of 0, which gives a file that is present
            // but empty.
            if (size != recording::no_unit_file) {
                // Checked before asking for more bytes; otherwise a damaged size would have block
                // after block gathered in pending_.
                if (size > largest_unit_specification_bytes)
                    return broken(say(message::record_unit_file_too_large,
                                      {decimal(size), decimal(largest_unit_specification_bytes)}));
                if (s.size() - at < size) return decoded::more;
                call.unit_file = s.substr(at, size);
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
        case recording::tag::plugin_version:
            if (!take(s, at, call.argument)) return decoded::more;
            break;
        case recording::tag::beacon:
            if (!take(s, at, call.beacon)) return decoded::more;
            break;
        case recording::tag::ended: {
            std::uint8_t why = 0;
            if (!take(s, at, why)) return decoded::more;
            if (why < 1 || why > 3) return broken(say(message::record_undefined_bits));
            call.why = static_cast<recording::end_reason>(why);
            break;
        }
        case recording::tag::door_open:
        case recording::tag::door_close:
        case recording::tag::disposed: break;
        case recording::tag::elapse: {
            const bool v2 = head_.format_version >= 2;
            std::uint8_t flags = 0;
            if (!take(s, at, flags)) return decoded::more;
            // A bit without a meaning in this version could announce data of unknown length, after
            // which the start of the next record could not be found.
            if ((flags & ~(v2 ? recording::elapse_flags_v2 : recording::elapse_flags_v1)) != 0)
                return broken(say(message::record_undefined_bits));
            // Begins as the state of the frame before, so fields the mask leaves out keep their
            // values.
            host_vehicle_state state = state_;
            if ((flags & recording::state_changed) != 0) {
                std::uint16_t mask = 0;
                if (!take(s, at, mask)) return decoded::more;
                // The flag promises a change, so an empty mask is damage, as is a bit beyond the
                // last field.
                if (mask == 0 || (mask >> recording::state_fields.size()) != 0)
                    return broken(say(message::record_undefined_bits));
                auto* bytes = reinterpret_cast<unsigned char*>(&state);
                const auto fields = static_cast<std::size_t>(std::popcount(mask));
                std::array<std::uint8_t, recording::state_fields.size()> widths{};
                if (v2) {
                    // Two widths share a byte, the lower half first. Three fields take 2 bytes:
                    // the first byte holds widths 0 and 1, the second holds width 2 and an upper
                    // half that must be 0.
                    if (s.size() - at < (fields + 1) / 2) return decoded::more;
                    for (std::size_t i = 0; i < fields; ++i)
                        widths[i] = static_cast<std::uint8_t>(static_cast<unsigned char>(s[at + i / 2]) >> (i % 2 * 4) & 0xFu);
                    if (fields % 2 == 1 && (static_cast<unsigned char>(s[at + fields / 2]) >> 4) != 0)
                        return broken(say(message::record_undefined_bits));
                    at += (fields + 1) / 2;
                }
                // Here f runs over all fields and i only over those in the mask, because widths
                // has no place for the unchanged ones.
                for (std::size_t f = 0, i = 0; f < recording::state_fields.size(); ++f) {
                    if ((mask >> f & 1u) == 0) continue;
                    const auto [offset, width] = recording::state_fields[f];
                    if (!v2) {
                        if (s.size() - at < width) return decoded::more;
                        std::memcpy(bytes + offset, s.data() + at, width);
                        at += width;
                        continue;
                    }
                    const std::uint8_t w = widths[i++];
                    if (w == 0 || w > width) return broken(say(message::record_undefined_bits));
                    if (s.size() - at < w) return decoded::more;
                    // The record holds the XOR of old and new value without its high zero bytes.
                    // From 1000 (0x3E8) to 1016 (0x3F8) the XOR is 0x10, so one byte is enough.
                    // Both variables start at 0 to fill the bytes not copied. This needs fields of
                    // at most 8 bytes and a machine that puts the low byte first.
                    std::uint64_t value = 0;
                    std::uint64_t change = 0;
                    std::memcpy(&value, bytes + offset, width);
                    std::memcpy(&change, s.data() + at, w);
                    value ^= change;
                    std::memcpy(bytes + offset, &value, width);
                    at += w;
                }
            }
            // The entries: in version 1, changes against the last seen (out, then in); in
            // version 2 against the baseline the flags name, the out against the frame before.
            auto entries = [&](std::array<std::int32_t, recording::array_entries>& into) -> std::optional<decoded> {
                if (!v2) {
                    // One bit for each entry, and the values of the set bits follow in the order
                    // of the entries.
                    std::uint64_t mask = 0;
                    if (!take(s, at, mask)) return decoded::more;
                    if ((mask >> recording::array_entries) != 0) return broken(say(message::record_undefined_bits));
                    for (std::size_t e = 0; e < into.size(); ++e)
                        if ((mask >> e & 1u) != 0 && !take(s, at, into[e])) return decoded::more;
                    return std::nullopt;
                }
                std::uint8_t count = 0;
                if (!take(s, at, count)) return decoded::more;
                if (count == 0 || count > recording::array_entries) return broken(say(message::record_undefined_bits));
                // Starting at -1 lets entry 0 come first. Entries must rise strictly, so one named
                // twice or out of order is damage.
                int last = -1;
                for (std::uint8_t k = 0; k < count; ++k) {
                    std::uint8_t e = 0;
                    std::int32_t value = 0;
                    if (!take(s, at, e) || !take(s, at, value)) return decoded::more;
                    if (e >= recording::array_entries || e <= last) return broken(say(message::record_undefined_bits));
                    last = e;
                    into[e] = value;
                }
                return std::nullopt;
            };
            // Version 2 starts from the entries passed in at the frame before, unless the flag
            // names those that came out of it; version 1 starts from the latter.
            std::array<std::int32_t, recording::array_entries> in =
                v2 && (flags & recording::arrays_in_as_left) == 0 ? passed_ : left_;
            if ((flags & recording::arrays_in_changed) != 0)
                if (const auto r = entries(in)) return *r;
            // Suppose an entry came out as 3 last frame, goes in as 5 now, and no change of the
            // out is recorded: version 1 gives 5, version 2 gives 3.
            std::array<std::int32_t, recording::array_entries> out = v2 ? left_ : in;
            if ((flags & recording::arrays_out_changed) != 0)
                if (const auto r = entries(out)) return *r;
            host_handles handles = handles_;
            if ((flags & recording::handles_changed) != 0) {
                std::uint8_t mask = 0;
                if (!take(s, at, mask)) return decoded::more;
                if (mask == 0 || mask > 0x0F) return broken(say(message::record_undefined_bits));
                // The order matches the mask's bits from the lowest: a mask of 5 is followed by
                // the brake and the reverser.
                std::int32_t* each[] = {&handles.brake, &handles.power, &handles.reverser, &handles.constant_speed};
                for (std::size_t h = 0; h < 4; ++h)
                    if ((mask >> h & 1u) != 0 && !take(s, at, *each[h])) return decoded::more;
            }
            // The baselines for the next frame change only now, when every part has been read. Had
            // an incomplete try stored its state, the repeat would apply the XOR a second time and
            // undo the change.
            state_ = call.state = state;
            passed_ = call.entries_in = in;
            left_ = call.entries_out = out;
            handles_ = call.handles = handles;
            break;
        }
    }
    at_ = at;
    return decoded::call;
}

// Reads to the end, so every block up to a fault has its checksum tested. A file whose head or
// Load record cannot be read throws from the reader's constructor instead of giving a verdict.
recording_check check_recording(std::istream& in, std::uint64_t size, const std::string& source) {
    recording_reader reader(in, size, source);
    recording_check check;
    recorded_call call;
    std::optional<std::int32_t> last_ms;
    while (reader.next(call)) {
        if (call.tag != recording::tag::elapse) continue;
        // Adds up forward steps only, so a clock set back costs nothing: times 1000, 1040, 500 and
        // 540 give 40 + 40 = 80. Widening first keeps the difference of two 32-bit times from
        // overflowing.
        if (last_ms && call.state.time_ms > *last_ms) check.drive_ms += std::int64_t{call.state.time_ms} - *last_ms;
        last_ms = call.state.time_ms;
    }
    check.end = reader.end();
    check.problem = reader.problem();
    check.frames = reader.frames();
    return check;
}

// Stops at the first frame, so damage further on goes unnoticed here. If the reading ends before a
// frame, its time stays unset in the result.
recording_start read_start(std::istream& in, std::uint64_t size, const std::string& source) {
    recording_reader reader(in, size, source);
    recording_start start;
    recorded_call call;
    while (reader.next(call)) {
        // The first specification counts; a later one before the first frame does not replace it.
        if (call.tag == recording::tag::vehicle_spec && !start.vehicle_spec) start.vehicle_spec = call;
        if (call.tag == recording::tag::elapse) {
            start.first_frame_ms = call.state.time_ms;
            break;
        }
    }
    return start;
}

}  // namespace korin::sim
