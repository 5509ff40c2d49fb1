// One drive of the plug-in as korin-sim hosts it, run from a scenario or replayed from a
// recording: the outputs checked against the inputs and opened before the drive, the
// private copy of the plug-in in a folder of its own, loaded, the user's interruption and
// a failed output ending the drive at the next frame, and the clean-up after it: every
// output put in place on its own, or none when the drive was interrupted or could not run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sim/drive/drive_observer.h"
#include "sim/output/drive_output.h"
#include "sim/drive/scenario.h"
#include "sim/host/plugin_folder.h"
#include "sim/host/plugin_loader.h"
#include "sim/output/output_file.h"
#include "sim/output/spool_file.h"

namespace korin::sim {

// What writes an output from the drive it watches, made once its file is open.
using output_writer = std::function<std::unique_ptr<drive_output>(output_file&, const scenario&)>;

class host_session {
public:
    // From here on an interruption only marks itself, and the drive ends at the next frame.
    host_session();
    // Unloads the copy and removes its folder; an output not yet put in place is removed.
    ~host_session();
    host_session(const host_session&) = delete;
    host_session& operator=(const host_session&) = delete;

    // The plug-in to load: the one given (false, told, when --plugin came without a path),
    // or the korin library beside this program.
    bool choose_plugin(const std::filesystem::path& given, bool was_given);
    const std::filesystem::path& plugin() const { return plugin_; }

    // An output that watches the drive, written by the writer made for it.
    void add_output(std::string role, std::filesystem::path file, output_writer writer);
    // The trace, the plot and the report, those asked for.
    void add_watching_outputs(const std::optional<std::filesystem::path>& trace,
                              const std::optional<std::filesystem::path>& plot,
                              const std::optional<std::filesystem::path>& report);
    // What korin-sim says of the drive once it is over (the run's summary, the replay's
    // verdict), on talk(); it watches the drive before the outputs and is finished before them.
    void add_summary(std::unique_ptr<drive_output> summary) { summaries_.push_back(std::move(summary)); }
    // A scratch file for a summary's timeline, in the system's folder for temporary files,
    // removed with the session, after an interruption and when the plug-in ends the process.
    // Throws output_error when it cannot be made.
    std::iostream& summary_spool();
    // The plug-in's own files, written beside the copy (an empty log.txt, a recordings
    // folder put there for it) and copied into the output once the plug-in has closed them.
    void keep_beacon_log(std::filesystem::path file);
    void keep_recording(std::filesystem::path file);
    bool keeps_beacon_log() const { return beacon_log_.has_value(); }

    // Whether an output goes to the standard output; korin-sim's own words then go to the
    // standard error, which talk() names.
    bool writes_standard_output() const;
    std::ostream& talk() const;

    // Every output checked against the inputs (the plug-in always among them) and opened,
    // its writer among the observers; false, with the reason told, when one cannot be.
    bool open_outputs(std::vector<named_file> inputs, const scenario& drive);
    // One more observer of the drive, after the outputs' writers.
    void watch(drive_observer& observer) { observers_.push_back(&observer); }
    const std::vector<drive_observer*>& observers() const { return observers_; }

    // The private copy with the unit specification beside it, loaded. Throws
    // std::runtime_error naming the user's file when it cannot be.
    plugin_loader& load(std::string_view unit_specification, bool log_present);
    // The private copy's folder, once loaded and until unloaded: the files korin-sim puts
    // beside the plug-in during the drive, the plug-in's own files.
    const plugin_folder& folder() const { return *folder_; }

    // Runs the drive on the loaded plug-in; should the plug-in end the process itself, this
    // is told and the unfinished outputs removed before it ends.
    template <typename Drive>
    auto drive(Drive&& run) {
        struct inside {
            explicit inside(host_session& s) : session(s) { session.enter_plugin(); }
            ~inside() { session.leave_plugin(); }
            host_session& session;
        } guard(*this);
        return run(*loaded_, observers_);
    }

    // The plug-in's own files copied into their outputs; then the copy unloaded and its
    // folder removed.
    void keep_plugin_files();
    void unload();

    // After an interruption: every output removed, the old files kept, the user told; the
    // exit status. Nothing when the drive was not interrupted. driven_ms: how far it came.
    std::optional<int> interrupted(std::int32_t driven_ms);

    // The summaries, then every output, given the drive's end to write the rest of itself,
    // each in the order added.
    void finish_outputs(const finished_drive& finished);

    // Every output put in place on its own: one that cannot be written costs no other.
    // False, with what was and was not written told, when one could not be. stopped: an
    // output ended the drive at driven_ms.
    bool put_outputs_in_place(bool stopped, std::int32_t driven_ms);

private:
    struct output {
        named_file target;
        output_writer make;
        std::unique_ptr<output_file> file;
        std::unique_ptr<drive_output> writer;
    };
    class output_watch;

    void enter_plugin();
    void leave_plugin();

    std::filesystem::path plugin_;
    std::vector<std::unique_ptr<drive_output>> summaries_;
    std::vector<output> outputs_;
    std::unique_ptr<spool_file> summary_spool_;
    std::optional<std::size_t> beacon_log_, recording_;  // among the outputs
    std::vector<drive_observer*> observers_;
    std::unique_ptr<output_watch> watch_;
    std::optional<plugin_folder> folder_;
    std::optional<plugin_loader> loaded_;
};

}  // namespace korin::sim
