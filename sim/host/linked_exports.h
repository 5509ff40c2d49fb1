// The plug-in's sixteen functions where it is linked into its host (the WebAssembly builds
// of korin-sim and the cab page), declared from their one list: such a host reaches the
// plug-in through its exports alone, as it would a loaded library.
#pragma once

#include "platform/calling_convention.h"
#include "vocabulary/host_functions.h"

extern "C" {
#define KORIN_DECLARE_LINKED(name, result, parameters) result KORIN_CALL name parameters;
KORIN_HOST_FUNCTIONS(KORIN_DECLARE_LINKED)
#undef KORIN_DECLARE_LINKED
}
