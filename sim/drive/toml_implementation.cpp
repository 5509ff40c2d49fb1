// toml++'s own functions (its parser above all), compiled once, here, with the options of
// the room that reads scenarios. Every other file sees only their declarations: a test
// program compiled with less optimisation would otherwise bring its own copy of the
// parser, and the program would keep whichever copy the linker met first. A build that
// keeps toml++ header-only finds nothing here.
#if defined(TOML_HEADER_ONLY) && !TOML_HEADER_ONLY
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
#endif
