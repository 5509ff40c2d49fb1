// The host's calling convention for the sixteen exported functions.
#pragma once

#if defined(_WIN32)
#define KORIN_CALL __stdcall
#else
#define KORIN_CALL
#endif
