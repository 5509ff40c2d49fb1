// The bundled drive: loads a built plug-in and runs a short trip through it, passing
// ATS-S beacons, and checks what the host's arrays and handles showed.
//
//   korin-drive [PLUGIN]     PLUGIN: the built korin.so or korin.dll (default: the one built beside it)
//   korin-drive --help
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "ats_s/ats_sw.h"
#include "equipment/eb_device.h"
#include "sim/host.h"

namespace {

using korin::host_beacon;
using korin::sim::host;
using korin::key_number;
using korin::panel_index;
using korin::sound_index;
namespace panel = korin::panel;
namespace sound = korin::sound;
namespace key = korin::key;

constexpr korin::host_vehicle_spec vehicle_spec{8, 5, 2, 0, 0};  // emergency notch 9, ATS notch 2
constexpr std::int32_t emergency_notch = 9;

struct check {
    std::string what;
    bool seen = false;
};

int drive(const std::string& path) {
    korin::sim::plugin_loader plugin(path);
    host train(plugin, std::cout);
    std::cerr << "korin-drive: " << path << "\n";
    std::cout << "plug-in version 0x" << std::hex
              << plugin.GetPluginVersion() << std::dec << '\n';
    plugin.Load();
    train.start(vehicle_spec);

    std::vector<check> checks{{"ATS-S bell rang at the warning beacon"},
                              {"ATS-S lamp lit at the warning beacon"},
                              {"emergency brake applied without confirmation"},
                              {"released with B1 in the emergency notch"},
                              {"warning lamp lit after a release while moving"},
                              {"confirmation with S stopped the warning"},
                              {"chime alternated after the confirmation"},
                              {"fixed speed check braked at once"},
                              {"ATS-P self-test braked below the emergency notch"},
                              {"ATS-P braked towards a stop signal's pattern"},
                              {"ATS-P brake released with B1"},
                              {"EB alarm after a minute without the driver"},
                              {"the horn silenced the EB alarm"},
                              {"ATS-P in charge in mode 2"},
                              {"every cab indication and sound showed its device's output"}};
    auto bell = [&] { return train.sound(sound_index(sound::ats_s_bell)) == -1; };
    auto lamp = [&] { return train.panel(panel_index(panel::ats_s_work)) == 1; };
    auto braking = [&] { return train.commands().brake == emergency_notch && train.commands().power == 0; };
    auto stopped = [&] { return train.speed_kmh() == 0.0f; };
    auto tap = [&](const korin::signal_def& k) {
        train.press(key_number(k));
        train.run_until(train.now_ms() + 200);
        train.release(key_number(k));
    };

    // Departure: the ATS-S power-up check rings for a moment and ATS-P tests itself for
    // five seconds, braking; the chime is reset with A1.
    train.door_close();
    train.run_until(300);
    checks[8].seen = train.commands().brake == emergency_notch - 1 &&
                     train.panel(panel_index(panel::ats_p_failure)) == 1;
    tap(key::a1);
    train.run_while_not([&] { return train.panel(panel_index(panel::ats_p_failure)) == 0; }, 10000);
    train.reverser(1);
    train.run_until(train.now_ms() + 500);
    train.power(5);
    train.run_while_not([&] { return train.speed_kmh() >= 60.0f; }, 300000);
    train.power(0);
    train.run_until(train.now_ms() + 1000);

    // A stop-signal warning beacon at the stop aspect, and no confirmation.
    train.beacon(host_beacon{0, 0, 600.0f, 0});
    train.run_until(train.now_ms() + 100);
    checks[0].seen = bell();
    checks[1].seen = lamp();
    checks[2].seen = train.run_while_not(braking, korin::ats_sw::confirmation_time_ms + 100);
    train.run_until(train.now_ms() + 1000);

    // Release while still moving: the warning lamp stays lit until the train stands.
    train.brake(emergency_notch);
    train.press(key_number(key::b1));
    train.run_until(train.now_ms() + 100);
    train.release(key_number(key::b1));
    checks[3].seen = !bell() && train.commands().brake == emergency_notch;
    checks[4].seen = train.panel(panel_index(panel::ats_warning)) == 1;
    train.run_while_not(stopped, 60000);
    train.run_until(train.now_ms() + 500);
    tap(key::a1);

    // Away again, and a warning that the driver confirms in time.
    train.brake(0);
    train.power(5);
    train.run_while_not([&] { return train.speed_kmh() >= 40.0f; }, 300000);
    train.power(0);
    train.beacon(host_beacon{0, 0, 400.0f, 0});
    train.run_until(train.now_ms() + 1500);
    train.brake(4);
    train.press(key_number(key::s));
    train.run_until(train.now_ms() + 100);
    train.release(key_number(key::s));
    checks[5].seen = !bell() && !lamp() && train.commands().brake == 4;
    bool left = false, right = false;
    train.run_while_not([&] {
        left = left || train.sound(sound_index(sound::ats_chime_l)) == 1;
        right = right || train.sound(sound_index(sound::ats_chime_r)) == 1;
        return left && right;
    }, 3000);
    checks[6].seen = left && right;
    tap(key::a1);
    train.brake(0);

    // A fixed speed check of 30 km/h passed above it brakes at once.
    train.run_until(train.now_ms() + 500);
    train.beacon(host_beacon{55, 0, 0.0f, 30});
    train.run_until(train.now_ms() + korin::sim::host::frame_ms);
    checks[7].seen = braking();
    train.brake(emergency_notch);
    train.run_while_not(stopped, 60000);
    train.press(key_number(key::b1));
    train.run_until(train.now_ms() + 200);
    train.release(key_number(key::b1));
    tap(key::a1);
    train.brake(0);
    train.run_until(train.now_ms() + 500);

    // ATS-P: a stop signal 600 m ahead, approached too fast; the pattern brakes the train.
    train.power(5);
    train.run_while_not([&] { return train.speed_kmh() >= 70.0f; }, 300000);
    train.power(0);
    train.beacon(host_beacon{3, 0, 600.0f, 0});
    auto ats_p_braking = [&] { return train.panel(panel_index(panel::ats_p_work_brake)) == 1; };
    checks[9].seen = train.run_while_not(ats_p_braking, 120000) &&
                     train.commands().brake == emergency_notch - 1;
    train.brake(vehicle_spec.brake_notches);
    train.run_while_not([&] { return train.speed_kmh() <= 5.0f; }, 120000);
    train.press(key_number(key::b1));
    train.run_until(train.now_ms() + 100);
    train.release(key_number(key::b1));
    train.run_until(train.now_ms() + 100);
    checks[10].seen = !ats_p_braking();
    // The signal clears: a beacon lifts the stop pattern.
    train.beacon(host_beacon{25, 0, 0.0f, 0});
    train.brake(0);
    train.run_until(train.now_ms() + 1000);

    // Coasting without touching anything: the EB device alarms after a minute.
    train.power(5);
    train.run_while_not([&] { return train.speed_kmh() >= 40.0f; }, 300000);
    train.power(0);
    auto eb_alarm = [&] {
        return train.panel(panel_index(panel::eb_work)) == 1 && train.sound(sound_index(sound::eb_alarm)) == -1;
    };
    checks[11].seen = train.run_while_not(eb_alarm, korin::eb_device::watch_time_ms + 1000);
    train.horn();
    train.run_until(train.now_ms() + 100);
    checks[12].seen = !eb_alarm();

    // Mode 2 with ATS-P in charge, then back to mode 1.
    tap(key::g);
    train.beacon(host_beacon{25, 0, 0.0f, 1});
    train.run_until(train.now_ms() + 100);
    checks[13].seen = train.panel(panel_index(panel::ats_p)) == 1;
    tap(key::f);

    // The cab switches, and braking on the motors.
    tap(key::c1);
    tap(key::c2);
    tap(key::l);
    tap(key::k);
    train.brake(3);
    train.run_until(train.now_ms() + 2000);
    train.brake(1);
    train.run_until(train.now_ms() + 500);
    train.brake(0);
    train.run_until(train.now_ms() + 500);

    // Stop, reverser to neutral, and wait for the blower to run down.
    train.brake(emergency_notch);
    train.run_while_not(stopped, 120000);
    train.reverser(0);
    train.run_until(train.now_ms() + 181000);
    plugin.Dispose();

    // Nothing in the train lights these: the release window never opens and no pattern
    // chime is requested; the others have no device; the cooler fan runs only in season.
    const std::vector<const korin::signal_def*> never_panel{&panel::ats_p_release_brake, &panel::spp,
                                                            &panel::eb_working};
    const std::vector<const korin::signal_def*> never_sound{&sound::ats_p_create_pattern_chime, &sound::spp,
                                                            &sound::spp2, &sound::cooler_fan};
    auto listed_in = [](const std::vector<const korin::signal_def*>& list, const korin::signal_def& s) {
        for (const korin::signal_def* d : list)
            if (d->name.text() == s.name.text()) return true;
        return false;
    };
    bool all_shown = true;
    for (const korin::host_array_row& row : panel::rows) {
        if (listed_in(never_panel, row.signal) || train.panel_shown(static_cast<std::size_t>(row.index))) continue;
        std::cout << "never shown: panel " << row.index << " \"" << row.signal.name.text() << "\"\n";
        all_shown = false;
    }
    for (const korin::host_array_row& row : sound::rows) {
        if (listed_in(never_sound, row.signal) || train.sound_shown(static_cast<std::size_t>(row.index))) continue;
        std::cout << "never shown: sound " << row.index << " \"" << row.signal.name.text() << "\"\n";
        all_shown = false;
    }
    checks[14].seen = all_shown;

    int failed = 0;
    for (const check& c : checks) {
        std::cout << (c.seen ? "ok      " : "MISSING ") << c.what << '\n';
        if (!c.seen) ++failed;
    }
    if (failed != 0) {
        std::cout << failed << " of " << checks.size() << " expected events missing\n";
        return 1;
    }
    std::cout << "drive complete: " << checks.size() << " of " << checks.size()
              << " expected events seen\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::cout << "usage: korin-drive [PLUGIN]\n"
                     "Loads the plug-in (default: " KORIN_DEFAULT_PLUGIN ") and runs a short trip through it,\n"
                     "passing ATS-S beacons, and checks what the cab showed. Prints one line per frame.\n"
                     "Exit status: 0 every expected event seen, 1 one missing, 2 could not run.\n";
        return 0;
    }
    if (argc > 2 || (!first.empty() && first[0] == '-')) {
        std::cerr << "korin-drive: expected at most the path of the plug-in; korin-drive --help tells more\n";
        return 2;
    }
    const std::string path = argc > 1 ? first : KORIN_DEFAULT_PLUGIN;
    try {
        return drive(path);
    } catch (const std::exception& e) {
        std::cerr << "korin-drive: " << e.what() << '\n';
        return 2;
    }
}
