// The .krec recording of a drive in the host: what the plug-in writes and korin-sim
// replays. docs/recording-format.md is the reader's description; the two must agree.
//
// A file is the 8-byte file head (magic "KREC", format version, 0) and then blocks. A
// block is a payload length (u32), from version 2 the block's number (u32, from 1), the
// payload, the same length again and the CRC-32 of the number and payload, so that a file
// cut short by a crash reads up to its last whole block and a dropped, repeated or swapped
// block is found. The payloads, joined, are a stream of records, each a tag byte and its
// fields; numbers are little-endian, floating values are their IEEE bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vocabulary/signals.h"

namespace korin::recording {

constexpr std::array<unsigned char, 4> magic{'K', 'R', 'E', 'C'};
// Raised only with a change a reader of an older version could not read; every later
// korin reads recordings of every version up to its own.
constexpr std::uint16_t format_version = 2;
constexpr std::size_t file_head_bytes = 8;
constexpr std::size_t block_trailer_bytes = 8;  // the length again, the CRC-32
// The largest payload of a block; the plug-in fills blocks to at most this.
constexpr std::size_t block_payload_bytes = 32 * 1024;
constexpr std::string_view folder_name = "recordings";
constexpr std::string_view file_suffix = ".krec";
// Beside the library at Load, the library-wide state byte a replay gives back: korin-sim
// puts it in its private copy's folder so that a later train of a library replays as it
// drove. One byte, as the Load record holds it; a file of any other size is ignored.
constexpr std::string_view library_state_file_name = "replayed_library_state.bin";

enum class tag : std::uint8_t {
    loaded = 0x01,         // korin version, local date and time, library's bits and platform
    vehicle_spec = 0x02,   // SetVehicleSpec: 5 × i32, then the unit specification's bytes
    initialize = 0x03,     // i32
    elapse = 0x04,         // the host's state and arrays as changes, then the results as changes
    disposed = 0x05,       // the host's own Dispose: the recording is whole
    plugin_version = 0x06,  // GetPluginVersion (version 2): i32, the version given
    ended = 0x07,          // the train ended otherwise (version 2): u8, an end_reason
    set_power = 0x10,      // i32 each, as the host passed it
    set_brake = 0x11,
    set_reverser = 0x12,
    key_down = 0x13,
    key_up = 0x14,
    horn_blow = 0x15,
    door_open = 0x16,      // no fields
    door_close = 0x17,
    set_signal = 0x18,
    beacon = 0x19,         // type, signal (i32), distance (f32), optional (i32)
};

// Why a train ended without the host's Dispose.
enum class end_reason : std::uint8_t {
    replaced = 1,       // a second Load built another train
    unloaded = 2,       // the library was unloaded, the process ended, with the train loaded
    general_error = 3,  // the plug-in's general error ended the host
};

// The library-wide state at Load (version 2), one byte: bits 0-6 the ATS-P over-speed
// latches in supervision order, bit 7 the stop pattern latch.
constexpr std::uint8_t stop_pattern_bit = 0x80;

// The unit specification's length when the file could not be read.
constexpr std::uint32_t no_unit_file = 0xFFFFFFFFu;

enum class platform_code : std::uint8_t { windows = 1, posix = 2 };

// Flags of an elapse record: which groups of changes follow, in this order.
constexpr std::uint8_t state_changed = 0x01;    // u16 mask over state_fields, the changed fields
constexpr std::uint8_t arrays_in_changed = 0x02;   // u64 mask over array_entries, i32 each
constexpr std::uint8_t arrays_out_changed = 0x04;  // the same, as the plug-in left them
constexpr std::uint8_t handles_changed = 0x08;  // u8 mask over brake, power, reverser, constant speed; i32 each
// Version 2: the entries in are changes against what the plug-in left in the frame before
// (a host that keeps its arrays); without it, against what the host passed in the frame
// before (a host that hands fresh arrays).
constexpr std::uint8_t arrays_in_as_left = 0x10;
constexpr std::uint8_t elapse_flags_v1 = 0x0F;
constexpr std::uint8_t elapse_flags_v2 = 0x1F;

// The nine fields of host_vehicle_state by offset and width, in record order.
struct state_field {
    std::uint8_t offset;
    std::uint8_t bytes;
};
constexpr std::array<state_field, 9> state_fields{
    {{0, 8}, {8, 4}, {12, 4}, {16, 4}, {20, 4}, {24, 4}, {28, 4}, {32, 4}, {36, 4}}};

// The host-array entries the plug-in writes, panel rows then sound rows, in table order.
constexpr std::size_t array_entries = panel::rows.size() + sound::rows.size();
static_assert(array_entries <= 64, "one u64 mask covers the entries");
constexpr std::int32_t entry_index(std::size_t entry) {
    return entry < panel::rows.size() ? panel::rows[entry].index : sound::rows[entry - panel::rows.size()].index;
}
constexpr bool entry_is_sound(std::size_t entry) { return entry >= panel::rows.size(); }

// The largest elapse record: tag, flags, the whole state, both arrays and the handles
// (version 2: a mask, five bytes of widths, the fields; a count, then entry and value each),
// and the 7 bytes past the last field that the recorder's 8-byte stores may touch.
constexpr std::size_t largest_elapse_record = 2 + 2 + 5 + 40 + 7 + 2 * (1 + 5 * array_entries) + 1 + 16;

// Version 2 stores a changed state field as the bits that changed, XOR the value before,
// without its high zero bytes: a width (1 to the field's bytes) in a nibble, then the low
// bytes. The widths of the changed fields, two a byte, low nibble first.

// CRC-32 (IEEE 802.3, reflected, as zlib's crc32) of bytes, continued from crc.
std::uint32_t crc32(const unsigned char* bytes, std::size_t count, std::uint32_t crc = 0);

}  // namespace korin::recording
