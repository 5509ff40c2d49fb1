// The host session: outputs, the private copy, interruption and clean-up.
#include "sim/commands/host_session.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "platform/console.h"
#include "platform/dynamic_library.h"
#include "platform/path_text.h"
#include "platform/program_folder.h"
#include "sim/commands/exit_status.h"
#include "sim/host/library_kind.h"
#include "sim/output/plot_svg.h"
#include "sim/output/report_html.h"
#include "sim/output/trace_csv.h"
#include "sim/text/external_text.h"
#include "sim/text/messages.h"
#include "sim/text/number_text.h"
#include "sim/text/system_reason.h"

namespace korin::sim {

namespace {

// The plug-in ends the process itself on a fatal error; say so instead of ending quietly.
// Set only while a drive is inside the plug-in, for the handler that runs at exit.
bool inside_plugin = false;
// Borrowed from the session by enter_plugin and let go by leave_plugin: a handler run at exit
// takes no argument, so it reaches the drive's files through these globals.
std::vector<output_file*> files_of_the_drive;
spool_file* spool_of_the_drive = nullptr;
// A handler given to std::atexit cannot be taken back, so a second session in the same process
// must not register it again.
bool handler_installed = false;

// Runs at every ordinary exit of the process and does nothing unless a drive was under way.
void plugin_ended_process() {
    if (!inside_plugin) return;
    std::cerr << "korin-sim: " << say(message::plugin_ended_process) << '\n';
    // No destructor runs from here: the unfinished outputs are removed by hand.
    for (output_file* f : files_of_the_drive) f->abandon();
    if (spool_of_the_drive != nullptr) spool_of_the_drive->remove();
    // Calling std::exit again from an exit handler is undefined; _Exit ends at once and puts this
    // status in place of the one the plug-in gave.
    std::_Exit(status_error);
}

// A file the plug-in wrote beside itself is an output that watches nothing.
std::unique_ptr<drive_output> watching_nothing(output_file&, const scenario&) {
    // The output still needs a writer, as open_outputs and finish_outputs use it without a null
    // check; the content comes later, from keep_plugin_files.
    return std::make_unique<drive_output>();
}

// Goes through a string because inserting an empty stream buffer sets failbit on the stream that
// receives it. Here that falls on text, so an empty or unopened source leaves the output empty
// without marking it as a failed write.
void copy_into(const std::filesystem::path& from, output_file& into) {
    std::ifstream in(from, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string written = text.str();
    into.stream().write(written.data(), static_cast<std::streamsize>(written.size()));
}

// Joins with commas, so a and b give "a, b"; an empty list gives the words for no output, which
// keeps the sentence around it whole.
std::string listed(const std::vector<std::string>& files) {
    std::string text;
    for (std::size_t i = 0; i < files.size(); ++i) text += (i == 0 ? "" : ", ") + files[i];
    return text.empty() ? say(message::no_output) : text;
}

// A DLL this program cannot load, named before it is copied: the system's own words ("not
// a valid Win32 application") would name the copy and not say which build to take.
void refuse_other_builds(const std::filesystem::path& plugin) {
    std::ifstream file(plugin, std::ios::binary);
    char head[4096];
    // A file shorter than the buffer makes read fail, yet gcount still tells how many bytes came,
    // and the view covers just those.
    file.read(head, sizeof head);
    const auto bits = windows_dll_bits(std::string_view(head, static_cast<std::size_t>(file.gcount())));
    // Without a bit count nothing is refused here, and load goes on to make the copy.
    if (!bits) return;
    const int own = platform::windows_library_bits();
    if (own == 0) throw std::runtime_error(say(message::plugin_for_windows, {quoted_path(plugin)}));
    // A 32-bit DLL under a 64-bit korin-sim stops here, with 32 and 64 both told.
    if (*bits != own)
        throw std::runtime_error(
            say(message::plugin_other_bits, {quoted_path(plugin), decimal(*bits), decimal(own)}));
}

}  // namespace

// Ends the drive at the frame an output fails (the disk full, the file too large, a closed
// pipe) or the user interrupts, instead of driving on for nothing.
class host_session::output_watch : public drive_observer {
public:
    explicit output_watch(std::vector<output>& outputs) : outputs_(outputs) {}
    bool stop_requested() const override {
        if (platform::interruption() != 0) return true;
        // The first look after a failed write keeps the system's reason.
        for (const output& o : outputs_)
            if (!o.file->failure().empty()) return true;
        return false;
    }

private:
    // The session's own vector, not a copy; each entry must have its file before stop_requested
    // runs, which is why open_outputs makes the watch last.
    std::vector<output>& outputs_;
};

// The session's calls build on each other. choose_plugin and the add and keep calls fill plugin_
// and outputs_; open_outputs then makes the files, their writers and the watch; load needs that
// watch, and drive needs the loaded library. Afterwards keep_plugin_files has to come before
// unload, which removes the folder it reads from, and before put_outputs_in_place, which commits
// the files it writes to.
host_session::host_session() {
    if (!handler_installed) std::atexit(plugin_ended_process);
    handler_installed = true;
    platform::catch_interruptions();
}

// The library goes before its folder, since Windows does not delete the file of a loaded DLL.
// After unload both are empty and this does nothing.
host_session::~host_session() {
    loaded_.reset();
    folder_.reset();
}

// was_given tells an empty path after the option from no option at all. Whether the chosen file
// exists is not looked at here.
bool host_session::choose_plugin(const std::filesystem::path& given, bool was_given) {
    if (was_given && given.empty()) {
        std::cerr << "korin-sim: " << say(message::plugin_needs_path) << '\n';
        return false;
    }
    plugin_ = was_given ? given : platform::program_folder() / KORIN_PLUGIN_FILE_NAME;
    return true;
}

// Touches no file: both pointers stay null until open_outputs fills them, so an output has to be
// added before that call.
void host_session::add_output(std::string role, std::filesystem::path file, output_writer writer) {
    outputs_.push_back({{std::move(role), std::move(file)}, std::move(writer), nullptr, nullptr});
}

void host_session::add_watching_outputs(const std::optional<std::filesystem::path>& trace,
                                        const std::optional<std::filesystem::path>& plot,
                                        const std::optional<std::filesystem::path>& report) {
    if (trace)
        add_output(say(message::role_trace), *trace,
                   [](output_file& out, const scenario&) { return std::make_unique<trace_csv_writer>(out.stream()); });
    if (plot)
        add_output(say(message::role_plot), *plot,
                   [](output_file& out, const scenario& d) { return std::make_unique<plot_svg_writer>(out.stream(), d); });
    if (report)
        add_output(say(message::role_report), *report,
                   [](output_file& out, const scenario& d) {
                       // The report's writer gets the output's spool as well as its stream.
                       return std::make_unique<report_html_writer>(out.stream(), d, &out.spool());
                   });
}

std::iostream& host_session::summary_spool() {
    if (!summary_spool_) {
        // Cleared first so that an older error is not told as the reason; when the failed opening
        // sets no errno, EACCES stands in.
        errno = 0;
        auto spool = std::make_unique<spool_file>(spool_file::in_temporary_folder());
        if (!spool->is_open())
            throw output_error(say(message::cannot_write_because,
                                   {say(message::role_summary_spool), system_reason(errno != 0 ? errno : EACCES)}));
        summary_spool_ = std::move(spool);
    }
    return summary_spool_->stream();
}

void host_session::keep_beacon_log(std::filesystem::path file) {
    // Taken before the push, so it is the index of the entry about to be added: with two outputs
    // present it is 2. An index stays right when the vector grows and moves its entries.
    beacon_log_ = outputs_.size();
    add_output(say(message::role_beacon_log), std::move(file), watching_nothing);
}

void host_session::keep_recording(std::filesystem::path file) {
    recording_ = outputs_.size();
    add_output(say(message::role_recording), std::move(file), watching_nothing);
}

// Looks at the targets' names, so it answers before any file is open, but for the outputs added so
// far.
bool host_session::writes_standard_output() const {
    for (const output& o : outputs_)
        if (o.target.path == standard_output_name) return true;
    return false;
}

std::ostream& host_session::talk() const { return writes_standard_output() ? std::cerr : std::cout; }

bool host_session::open_outputs(std::vector<named_file> inputs, const scenario& drive) {
    // The plug-in joins the inputs so that an output aimed at it is checked like the rest.
    inputs.insert(inputs.begin(), {say(message::role_plugin), plugin_});
    try {
        std::vector<named_file> targets;
        for (const output& o : outputs_) targets.push_back(o.target);
        // All targets are checked before the first is opened, so a refusal leaves no output begun.
        refuse_overwriting(inputs, targets);
        if (writes_standard_output()) platform::binary_standard_output();
        for (const std::unique_ptr<drive_output>& summary : summaries_) observers_.push_back(summary.get());
        for (output& o : outputs_) {
            o.file = std::make_unique<output_file>(o.target.path);
            // The writer may keep references into the file, so the file is made first; being
            // declared first in output, it is also destroyed after the writer.
            o.writer = o.make(*o.file, drive);
            observers_.push_back(o.writer.get());
        }
    } catch (const output_error& e) {
        std::cerr << "korin-sim: " << e.what() << '\n';
        return false;
    }
    watch_ = std::make_unique<output_watch>(outputs_);
    return true;
}

plugin_loader& host_session::load(std::string_view unit_specification, bool log_present) {
    refuse_other_builds(plugin_);
    // A beacon log asked for as an output needs the plug-in's log even when log_present is false.
    folder_.emplace(plugin_, unit_specification, log_present || beacon_log_.has_value(), recording_.has_value());
    try {
        loaded_.emplace(folder_->library());
    } catch (const std::runtime_error& e) {
        // The file that failed is the private copy; say whose copy it is.
        throw std::runtime_error(std::string(e.what()) + " (korin-sim's copy of " + quoted_path(plugin_) + ")");
    }
    // The watch asks last, once every output has had the frame.
    observers_.push_back(watch_.get());
    return *loaded_;
}

// The flag is set last, once the lists are filled, so the exit handler does not meet a half-made
// list; leave_plugin lowers it first for the same reason.
void host_session::enter_plugin() {
    files_of_the_drive.clear();
    for (output& o : outputs_) files_of_the_drive.push_back(o.file.get());
    // Null when no summary asked for a spool; one made during the drive would be unknown to the
    // handler.
    spool_of_the_drive = summary_spool_.get();
    inside_plugin = true;
}

void host_session::leave_plugin() {
    inside_plugin = false;
    files_of_the_drive.clear();
    spool_of_the_drive = nullptr;
}

// A write that fails here is not told at once; it shows in the file's failure() when
// put_outputs_in_place asks.
void host_session::keep_plugin_files() {
    if (beacon_log_) copy_into(folder_->log_file(), *outputs_[*beacon_log_].file);
    if (recording_) copy_into(folder_->recording_file(), *outputs_[*recording_].file);
}

void host_session::unload() {
    loaded_.reset();
    folder_.reset();
}

// Abandons each output without a null check, so open_outputs must have succeeded before.
std::optional<int> host_session::interrupted(std::int32_t driven_ms) {
    const int signal = platform::interruption();
    if (signal == 0) return std::nullopt;
    for (output& o : outputs_) o.file->abandon();
    if (summary_spool_) summary_spool_->remove();
    std::cerr << "korin-sim: "
              << say(message::interrupted, {signal == SIGINT ? "SIGINT" : "SIGTERM", seconds(driven_ms)}) << '\n';
    platform::interruption_handled();
    return status_interrupted_base + signal;
}

// Writes into the open files without looking for failures; put_outputs_in_place finds them.
void host_session::finish_outputs(const finished_drive& finished) {
    for (const std::unique_ptr<drive_output>& s : summaries_) s->finish(finished);
    for (output& o : outputs_) o.writer->finish(finished);
}

// Does not stop at the first failure. With the trace written and the plot's disk full, the trace
// is committed, the plot abandoned, both are named and the result is false. stopped changes just
// the wording.
bool host_session::put_outputs_in_place(bool stopped, std::int32_t driven_ms) {
    std::vector<std::string> written, not_written;
    for (output& o : outputs_) {
        const std::string name =
            o.file->is_standard_output() ? say(message::output_standard_output) : platform::path_text(o.target.path);
        const std::string what = o.target.role + " (" + name + ")";
        // An earlier write failure is thrown inside the try so that it shares one path with a
        // failing commit: abandon, tell, and go on to the next output.
        const std::string failed = o.file->failure();
        try {
            if (!failed.empty()) throw output_error(say(message::cannot_write_because, {name, failed}));
            o.file->commit();
            written.push_back(what);
        } catch (const output_error& e) {
            o.file->abandon();
            std::cerr << "korin-sim: " << e.what() << '\n';
            not_written.push_back(what);
        }
    }
    if (not_written.empty()) return true;
    std::cerr << "korin-sim: "
              << (stopped ? say(written.empty() ? message::outputs_stopped_none : message::outputs_stopped,
                                {seconds(driven_ms), listed(written), listed(not_written)})
                          : say(message::outputs_not_all, {listed(written), listed(not_written)}))
              << '\n';
    return false;
}

}  // namespace korin::sim
