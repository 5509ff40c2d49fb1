// Console control events, for korin-sim on Windows.
#include "platform/console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <csignal>
#include <cstdio>

namespace korin::platform {

namespace {

volatile LONG interrupted = 0;
volatile LONG handled = 0;

BOOL WINAPI mark_interruption(DWORD event) {
    const LONG signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    InterlockedCompareExchange(&interrupted, signal, 0);
    // Windows ends the process once the handler of a closing console returns: wait for the
    // drive to clean up, a few seconds at most.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        for (int waited = 0; waited < 40 && handled == 0; ++waited) Sleep(100);
    return TRUE;
}

}  // namespace

void catch_interruptions() { SetConsoleCtrlHandler(mark_interruption, TRUE); }

int interruption() { return static_cast<int>(interrupted); }

void interruption_handled() { InterlockedExchange(&handled, 1); }

void binary_standard_output() {
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

bool console_of_its_own() {
    // Both ends a console (not a pipe nor a file), and no other process attached to it: not
    // the cmd or PowerShell it was typed into.
    DWORD mode = 0;
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) || !GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
        return false;
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

void wait_for_a_key() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    INPUT_RECORD record;
    DWORD read = 0;
    while (ReadConsoleInputW(input, &record, 1, &read) && read == 1)
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
}

}  // namespace korin::platform
