// The sixteen functions the host calls, declared with their exact types from their one list
// (vocabulary/host_functions.h); what each parameter means is at its definition.
#pragma once

#include "platform/calling_convention.h"
#include "vocabulary/host_functions.h"
#include "vocabulary/host_records.h"

extern "C" {
#define KORIN_DECLARE_EXPORT(name, result, parameters) KORIN_EXPORT result KORIN_CALL name parameters;
KORIN_HOST_FUNCTIONS(KORIN_DECLARE_EXPORT)
#undef KORIN_DECLARE_EXPORT
}
