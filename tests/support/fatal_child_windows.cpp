// Child processes for the fatal-error tests on Windows: the plug-in shows a message box,
// which this side reads and closes, as the user would.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "support/fatal_child.h"

namespace korin::testing {

namespace {

// Carries the search into find_box and its result back: process is the child's id to match, and
// found stays null unless a matching window turns up.
struct box_search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK find_box(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<box_search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    if (owner == search->process && std::string(title) == "error!!") {
        search->found = window;
        // FALSE ends the enumeration, so the first match is kept.
        return FALSE;
    }
    return TRUE;
}

// The static text of a message box has this control id.
constexpr int message_box_text_id = 0xFFFF;

}  // namespace

std::filesystem::path child_library_argument(char**) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    // Index 0 is the program, 1 the flag and 2 the library, so fewer than three arguments give an
    // empty path. The path copies its text before LocalFree releases the whole argument block.
    std::filesystem::path library = count >= 3 ? std::filesystem::path(arguments[2]) : std::filesystem::path();
    LocalFree(arguments);
    return library;
}

fatal_outcome run_fatal_child(const std::filesystem::path& library_path) {
    std::wstring self(32768, L'\0');
    // The call returns the length it wrote, so the resize cuts the buffer down to the path itself.
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    std::wstring flag;
    for (const char* c = fatal_child_flag; *c != '\0'; ++c) flag += static_cast<wchar_t>(*c);
    std::wstring command = L"\"" + self + L"\" " + flag + L" \"" + library_path.native() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    // CreateProcessW may write into the command line, so it needs a mutable buffer.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &child))
        return {};

    fatal_outcome outcome;
    for (int waited_ms = 0; waited_ms < 20000; waited_ms += 50) {
        // The wait is also the pause between searches: 400 rounds of 50 ms give about 20 seconds.
        // A child that ends without a box leaves message empty.
        if (WaitForSingleObject(child.hProcess, 50) == WAIT_OBJECT_0) break;
        box_search search{child.dwProcessId, nullptr};
        EnumWindows(find_box, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            char text[256] = {};
            GetDlgItemTextA(search.found, message_box_text_id, text, sizeof text);
            outcome.message = std::string("error!!: ") + text;
            PostMessageA(search.found, WM_COMMAND, IDOK, 0);
            WaitForSingleObject(child.hProcess, 10000);
            break;
        }
    }
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(child.hProcess, &code);
    // A child still running here is killed, and outcome keeps exited false and exit_code -1, so
    // the 99 does not reach the caller.
    if (code == STILL_ACTIVE) {
        TerminateProcess(child.hProcess, 99);
    } else {
        outcome.exited = true;
        outcome.exit_code = static_cast<int>(code);
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return outcome;
}

}  // namespace korin::testing
