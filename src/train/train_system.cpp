// The train: construction, Initialize, the frame cycle and the event functions.
#include "train/train_system.h"

#include "ats_s/ats_mode_selection.h"
#include "equipment/brake_cylinder_gauge.h"
#include "equipment/cooler_fan.h"
#include "vocabulary/cooler_season.h"
#include "vocabulary/signals.h"

namespace korin {

namespace {

// The six traction units by name, with their line-breaker base times until the
// train's parameters file replaces them.
struct unit_build {
    signal_name name;
    std::int32_t lb_on_base_time_ms;
    std::int32_t lb_off_base_time_ms;
};
// The index ties this table to units_: the constructor takes the times at i and elapse passes the
// name at the same i. Reordering rows therefore moves name and times together, but units_ may not
// hold more entries than there are rows here.
const std::array<unit_build, 6> unit_builds{{{power_level::unit1.name, 450, 200},
                                              {power_level::unit2.name, 400, 200},
                                              {power_level::unit3.name, 460, 200},
                                              {power_level::unit4.name, 460, 200},
                                              {power_level::unit5.name, 415, 200},
                                              {power_level::unit6.name, 480, 200}}};

// The key names by host key number; the key table's meanings stay out of the plug-in.
constexpr auto keys_by_number = entries_of(key::table);
// The negative test comes first because the callers cast the number to an unsigned index; -1 would
// otherwise become a huge position. The highest number accepted is the table's size less one.
bool valid_key(std::int32_t key) { return key >= 0 && key < static_cast<std::int32_t>(keys_by_number.size()); }

}  // namespace

// Members are built in the order the class declares them, not the order listed here, so status_
// has to be declared ahead of the devices that receive it. recorder_ is null when no recording
// could be started, which is why each use tests it first.
train_system::train_system(const load_context& context, ats_p_latches& latches)
    : recorder_(recorder::start(context.recordings_folder, context.local_time, latches.packed())),
      status_(std::make_shared<vehicle_status>()),
      notch_controller_(std::make_unique<notch_progression_controller>(status_)),
      ats_s_(std::make_unique<ats_sw>(status_)),
      ats_turn_off_preventer_(std::make_unique<ats_turn_off_preventer>(status_)),
      ats_p_(std::make_unique<ats_p2>(status_, latches, context.library_directory, context.local_time)),
      eb_device_(std::make_unique<eb_device>(status_)),
      ats_mode_state_(initial_ats_mode),
      tilt_(std::make_unique<tilt_switch>()),
      anti_snow_(std::make_unique<anti_snow_switch>()),
      random_(std::make_shared<pseudo_random>()),
      cooler_season_(is_cooler_season(context.local_time.month, context.local_time.hour)) {
    // Done in the body, where status_ and random_ already exist; all units share those two objects
    // and differ only in their times.
    for (std::size_t i = 0; i < units_.size(); ++i)
        units_[i] = std::make_unique<traction_unit>(status_, random_, unit_builds[i].lb_on_base_time_ms,
                                                    unit_builds[i].lb_off_base_time_ms);
}

void train_system::set_vehicle_spec(const host_vehicle_spec& vehicle_spec, const unit_specification& unit) {
    status_->set_notch_limits(vehicle_spec);
    status_->electric_brake_off_speed_kmh = unit.electric_brake_off_speed_kmh;
    ats_p_->set_max_speed(unit.p2_max_speed_kmh);
    // The flag is only ever cleared here. elapse reads it each frame, since start_frame makes
    // every supply nominal again.
    if (!unit.eb_equipped) eb_equipped_ = false;
    notch_controller_->configure(unit.p_timing_kmh, unit.electric_brake_on_notch);
    // Every unit receives the same pair of base times, unlike the separate ones given at
    // construction.
    for (auto& u : units_)
        u->configure(unit.lb_on_base_time_ms, unit.lb_off_base_time_ms, unit.electric_brake_on_notch);
}

// A missing unit_file is still recorded, as a marker in place of its size. The recorder writes its
// block before returning, so calling this before acting on the file puts the record ahead of any
// failure that follows.
void train_system::record_vehicle_spec(const host_vehicle_spec& vehicle_spec,
                                       const std::optional<std::string>& unit_file) {
    if (recorder_) recorder_->vehicle_spec(vehicle_spec, unit_file);
}

void train_system::record_plugin_version(std::int32_t version) {
    if (recorder_) recorder_->plugin_version(version);
}

// No reason means the host's Dispose. Whichever end comes first closes the file; later calls, and
// the recorder's own destructor, then do nothing.
void train_system::end_recording(std::optional<recording::end_reason> why) {
    if (!recorder_) return;
    why ? recorder_->end(*why) : recorder_->dispose();
}

// Puts the devices and the mode back to their start, but leaves maps_ and eb_equipped_ alone: a
// key held across this call is still held in the next frame.
void train_system::initialize(std::int32_t host_argument) {
    if (recorder_) recorder_->call(recording::tag::initialize, host_argument);
    notch_controller_->reset();
    ats_mode_state_ = initial_ats_mode;
    ats_p_->initialize();
    ats_s_->initialize();
    ats_turn_off_preventer_->initialize();
    eb_device_->initialize();
    tilt_->reset();
    anti_snow_->reset();
    for (auto& u : units_) u->reset();
}

host_handles train_system::elapse(const host_vehicle_state& state, std::int32_t* panel,
                                  std::int32_t* sound) {
    // Must come before write_host_arrays, while the arrays still hold the host's values. It opens
    // a frame record that frame_out completes, so no other record may be made between the two.
    if (recorder_) recorder_->frame_in(state, panel, sound);
    // The devices share status_, so it takes the new state before any of them runs.
    status_->take_host_state(state);
    maps_.start_frame();
    // An EB device the unit specification does not equip stays unpowered.
    if (!eb_equipped_) maps_.power_levels.reset(power_level::eb_power.name);

    // The devices, once each, in this order; the last writer of a signal wins.
    notch_controller_->update(maps_.inputs, maps_.panel, maps_.sound);
    // The switches have just gone back to their defaults while ats_mode_state_ lasts from frame to
    // frame, so the selection runs again each frame, ahead of the devices that are handed the
    // switches.
    select_ats_mode(maps_.switches, maps_.panel, maps_.keys, ats_mode_state_);
    ats_p_->elapse(maps_.inputs, maps_.switches, maps_.panel, maps_.sound, maps_.power_levels, maps_.keys);
    eb_device_->elapse(maps_.switches, maps_.panel, maps_.sound, maps_.power_levels, maps_.keys);
    ats_s_->elapse(maps_.inputs, maps_.switches, maps_.panel, maps_.sound, maps_.power_levels, maps_.keys);
    ats_turn_off_preventer_->elapse(maps_.inputs, maps_.sound, maps_.power_levels);
    tilt_->update(maps_.panel, maps_.keys);
    anti_snow_->update(maps_.panel, maps_.keys);
    for (std::size_t i = 0; i < units_.size(); ++i)
        units_[i]->update(maps_.inputs, maps_.panel, maps_.sound, maps_.power_levels, state.current,
                          unit_builds[i].name);
    run_cooler_fan(cooler_season_, maps_.sound);
    show_brake_cylinder_pressure(status_->bc_pressure(), maps_.panel);

    // Only after the last device, as later writes to the maps would miss this frame. Entries
    // without a listed row keep what the host put there.
    maps_.write_host_arrays(panel, sound);
    const host_handles commands = maps_.handle_commands();
    // Reads the arrays as just written and stores only what differs from the frame before; every
    // thirtieth frame in a block also sends that block to the file.
    if (recorder_) recorder_->frame_out(panel, sound, commands);
    return commands;
}

// Driver activity re-arms the EB device before the handle is stored.
void train_system::set_power(std::int32_t notch) {
    if (recorder_) recorder_->call(recording::tag::set_power, notch);
    eb_device_->rearm();
    status_->set_power(notch);
}
void train_system::set_brake(std::int32_t notch) {
    if (recorder_) recorder_->call(recording::tag::set_brake, notch);
    eb_device_->rearm();
    status_->set_brake(notch);
}
void train_system::set_reverser(std::int32_t position) {
    if (recorder_) recorder_->call(recording::tag::set_reverser, position);
    eb_device_->rearm();
    status_->set_reverser(position);
}
// The kind matters only to the recording: any horn counts as driver activity.
void train_system::horn_blow(std::int32_t kind) {
    if (recorder_) recorder_->call(recording::tag::horn_blow, kind);
    eb_device_->rearm();
}

// The recording keeps the number even when it is out of range and the map ignores it. start_frame
// leaves the keys untouched, so a key stays held over the frames until key_up.
void train_system::key_down(std::int32_t key) {
    if (recorder_) recorder_->call(recording::tag::key_down, key);
    if (valid_key(key)) maps_.keys.write(keys_by_number[static_cast<std::size_t>(key)].name, key::held);
}

void train_system::key_up(std::int32_t key) {
    if (recorder_) recorder_->call(recording::tag::key_up, key);
    if (valid_key(key)) maps_.keys.write(keys_by_number[static_cast<std::size_t>(key)].name, key::released);
}

void train_system::door_open() {
    if (recorder_) recorder_->call(recording::tag::door_open);
    status_->door_closed = false;
}
void train_system::door_close() {
    if (recorder_) recorder_->call(recording::tag::door_close);
    status_->door_closed = true;
}
void train_system::set_signal(std::int32_t aspect) {
    // No device acts on the aspect: only the recording keeps it.
    if (recorder_) recorder_->call(recording::tag::set_signal, aspect);
}

// Both receivers get every beacon, at the moment of the call and not at the next frame.
void train_system::set_beacon_data(const host_beacon& beacon) {
    if (recorder_) recorder_->beacon(beacon);
    ats_s_->receive_beacon(beacon);
    ats_p_->do_passed_beacon(beacon);
}

}  // namespace korin
