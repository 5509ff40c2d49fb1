// The host's calling convention for the sixteen exported functions, and how they are
// made visible: a .def file names them on Windows, default visibility elsewhere.
#pragma once

#if defined(_WIN32)
#define KORIN_CALL __stdcall
#else
#define KORIN_CALL
#endif

#if defined(_WIN32)
#define KORIN_EXPORT
#else
#define KORIN_EXPORT __attribute__((visibility("default")))
#endif
