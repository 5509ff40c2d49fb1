// Real recordings, damaged as disks, copies and crashes damage them (bits flipped, cut,
// joined, blocks dropped, repeated and swapped, and bytes changed with their block's
// checksum made right again), read as replay reads them. Nothing crashes; and whatever
// the reader lets stand as a verdict (a whole recording, or one cut short at its end, with
// frames) holds exactly the calls the host made, in order: a whole one all of them, one
// cut short the first of them. Only a change with its checksum made right may stand as
// another recording, and its reading stays bounded and clean.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/drive/recording_reader.h"
#include "tests/support/recorded_train.h"
#include "train/train_system.h"

namespace {

namespace fs = std::filesystem;
using namespace korin;

[[noreturn]] void violated(const char* what) {
    std::fprintf(stderr, "invariant violated: %s\n", what);
    std::abort();
}

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A short busy drive recorded by the train, as the exports record it.
std::string make_recording(const fs::path& folder, int frames, bool latched) {
    testing::recorded_train recorded(folder, latched);
    train_system& train = recorded.train();
    train.record_plugin_version(0x00020000);
    recorded.set_off(host_vehicle_spec{8, 5, 2, 0, 0}, "UNITSPEC1400\n", unit_specification{});
    std::array<std::int32_t, 256> panel{};
    std::array<std::int32_t, 256> sound{};
    host_vehicle_state state{};
    for (int i = 0; i < frames; ++i) {
        state.time_ms += 16;
        state.speed_kmh = static_cast<float>(i % 900) / 10.0f;
        state.location_m += state.speed_kmh / 3.6 * 0.016;
        state.bc_pressure = static_cast<float>(i % 13) * 0.37f;
        if (i % 200 == 0) train.set_power(i % 400 == 0 ? 4 : 0);
        if (i % 300 == 10) train.set_beacon_data(host_beacon{3, 0, 600.0f, 0});
        if (i % 250 == 5) train.key_down(0);
        if (i % 250 == 6) train.key_up(0);
        if (i % 500 == 100) panel.fill(0);
        train.elapse(state, panel.data(), sound.data());
    }
    const fs::path file = recorded.finish();
    return file.empty() ? std::string() : bytes_of(file);
}

std::vector<std::string> originals;
std::vector<std::vector<sim::recorded_call>> original_calls;

struct reading {
    std::vector<sim::recorded_call> calls;
    sim::recording_end end = sim::recording_end::reading;
    std::int64_t frames = 0;
    bool refused = false;
};

reading read(const std::string& bytes) {
    reading r;
    std::istringstream in(bytes);
    try {
        sim::recording_reader reader(in, bytes.size(), "fuzz.krec");
        sim::recorded_call call;
        while (reader.next(call)) r.calls.push_back(call);
        r.end = reader.end();
        r.frames = reader.frames();
        if (r.end == sim::recording_end::reading) violated("the reader stopped without saying how the recording ended");
        if (r.end != sim::recording_end::whole && reader.problem().empty()) violated("a recording not whole without a word why");
    } catch (const sim::recording_error&) {
        r.refused = true;
    }
    return r;
}

bool same(const sim::recorded_call& a, const sim::recorded_call& b) {
    return a.tag == b.tag && a.argument == b.argument && std::memcmp(&a.beacon, &b.beacon, sizeof a.beacon) == 0 &&
           std::memcmp(&a.vehicle_spec, &b.vehicle_spec, sizeof a.vehicle_spec) == 0 && a.unit_file == b.unit_file &&
           a.why == b.why && std::memcmp(&a.state, &b.state, sizeof a.state) == 0 && a.entries_in == b.entries_in &&
           a.entries_out == b.entries_out && std::memcmp(&a.handles, &b.handles, sizeof a.handles) == 0;
}

struct block_at {
    std::size_t offset;
    std::size_t size;
};
std::vector<block_at> blocks_of(const std::string& bytes) {
    std::vector<block_at> found;
    for (std::size_t at = recording::file_head_bytes; at + 8 <= bytes.size();) {
        std::uint32_t length = 0;
        std::memcpy(&length, bytes.data() + at, 4);
        const std::size_t size = 8 + std::size_t{length} + recording::block_trailer_bytes;
        if (size > bytes.size() - at) break;
        found.push_back({at, size});
        at += size;
    }
    return found;
}

// The checksum of the block at b made right for what it now holds.
void fix_checksum(std::string& bytes, const block_at& b) {
    if (b.offset + b.size > bytes.size() || b.size < 16) return;
    const std::size_t payload = b.size - 16;
    const std::uint32_t crc =
        recording::crc32(reinterpret_cast<const unsigned char*>(bytes.data() + b.offset + 4), payload + 4);
    std::memcpy(bytes.data() + b.offset + b.size - 4, &crc, 4);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char name[] = "/tmp/korin-fuzz-recording-XXXXXX";
    if (mkdtemp(name) == nullptr) return 1;
    originals.push_back(make_recording(fs::path(name) / "a", 700, false));
    originals.push_back(make_recording(fs::path(name) / "b", 300, true));
    std::error_code ignored;
    fs::remove_all(name, ignored);
    for (const std::string& o : originals) {
        const reading r = read(o);
        if (r.refused || r.end != sim::recording_end::whole || r.frames == 0) violated("a recording made by the train does not read whole");
        original_calls.push_back(r.calls);
    }
    return 0;
}

// The input is a list of damages, three bytes each: what, and where (16 bits, scaled).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t which = data[0] % originals.size();
    std::string bytes = originals[which];
    bool checksum_fixed = false;
    for (std::size_t i = 1; i + 3 <= size && i < 1 + 3 * 8; i += 3) {
        const std::uint8_t what = data[i];
        const std::size_t where = (std::size_t{data[i + 1]} << 8 | data[i + 2]);
        if (bytes.empty()) break;
        const std::size_t at = where * bytes.size() / 65536;
        const std::vector<block_at> blocks = blocks_of(bytes);
        const block_at* block = blocks.empty() ? nullptr : &blocks[where % blocks.size()];
        switch (what % 8) {
            case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (what >> 5))); break;  // a bit flipped
            case 1: bytes.resize(at); break;                                                 // cut
            case 2: bytes += originals[where % originals.size()]; break;                     // joined
            case 3:                                                                           // a block dropped
                if (block) bytes.erase(block->offset, block->size);
                break;
            case 4:                                                                           // a block repeated
                if (block) bytes.insert(block->offset, bytes.substr(block->offset, block->size));
                break;
            case 5:                                                                           // two blocks swapped
                if (block && blocks.size() > 1) {
                    const block_at& other = blocks[(where / 7) % blocks.size()];
                    if (other.offset != block->offset) {
                        const block_at& first = other.offset < block->offset ? other : *block;
                        const block_at& second = other.offset < block->offset ? *block : other;
                        const std::string a = bytes.substr(first.offset, first.size);
                        const std::string b = bytes.substr(second.offset, second.size);
                        bytes = bytes.substr(0, first.offset) + b + bytes.substr(first.offset + first.size, second.offset - first.offset - first.size) + a +
                                bytes.substr(second.offset + second.size);
                    }
                }
                break;
            default:                                                                          // a byte changed, its checksum made right
                if (block) {
                    const std::size_t inside = block->offset + 8 + (where % (block->size - 16 > 0 ? block->size - 16 : 1));
                    bytes[inside] = static_cast<char>(what);
                    fix_checksum(bytes, *block);
                    checksum_fixed = true;
                }
                break;
        }
    }

    const reading r = read(bytes);
    const bool stands = !r.refused && r.frames > 0 &&
                        (r.end == sim::recording_end::whole || r.end == sim::recording_end::cut_short);
    if (!stands || checksum_fixed) return 0;
    // What stands is the host's calls: all of them, or the first of them when cut short.
    const std::vector<sim::recorded_call>& made = original_calls[which];
    if (r.calls.size() > made.size()) violated("more calls than the host made stand as a verdict");
    if (r.end == sim::recording_end::whole && r.calls.size() != made.size())
        violated("a recording called whole holds other calls than the host made");
    for (std::size_t c = 0; c < r.calls.size(); ++c)
        if (!same(r.calls[c], made[c])) violated("a damaged recording stands as a verdict over calls the host did not make");
    return 0;
}
