// Writes a long beacon log as the plug-in would: one run of BEACONS beacons, SPACING_M
// metres apart, cycling through the common types. For the checks that import stays linear
// and bounded however long the log.
//   beacon_log_generator BEACONS SPACING_M FILE
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: beacon_log_generator BEACONS SPACING_M FILE\n");
        return 2;
    }
    const long long beacons = std::atoll(argv[1]);
    const long long spacing_m = std::atoll(argv[2]);
    std::ofstream out(argv[3], std::ios::binary);
    out << "------------ korin.dll version : 1.10.07.0114.2353 today is Mon Mar 02 09:15:07 2026\n\n";
    struct fields {
        int type, signal, distance, optional;
    };
    constexpr fields kinds[]{{8, 4, 0, 300045}, {0, 0, 600, 0}, {3, 0, 600, 0}, {18, 4, 0, 0}, {9, 4, 0, 120080}, {12, 1, 0, 40}};
    std::string block;
    for (long long i = 0; i < beacons; ++i) {
        const fields& f = kinds[i % 6];
        block = "---- called : ats_p2::do_passed_beacon location : " + std::to_string(100 + i * spacing_m) +
                "\n\ttype : " + std::to_string(f.type) + "\n\tsignal : " + std::to_string(f.signal) +
                "\n\tdistance : " + std::to_string(f.distance) + "\n\toptional : " + std::to_string(f.optional) + "\n\n";
        out << block;
    }
    out << "------------ module unloaded.\n";
    return out ? 0 : 1;
}
