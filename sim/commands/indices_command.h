// korin-sim indices: the panel, sound and key tables the plug-in uses.
#pragma once

namespace korin::sim {

struct indices_command_options {
    bool markdown = false;  // as the Markdown tables of the cab's manual page
};

// Exit status: always 0.
int indices_command(const indices_command_options& options);

}  // namespace korin::sim
