// Loads a built korin plug-in and resolves its sixteen functions with their exact types,
// as the host does.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "vocabulary/host_functions.h"
#include "vocabulary/host_records.h"
#include "platform/calling_convention.h"
#include "platform/dynamic_library.h"

namespace korin::sim {

class plugin_loader {
public:
    // Throws std::runtime_error when the library cannot be loaded or lacks a function.
    explicit plugin_loader(const std::filesystem::path& path);

    // Each of the sixteen, with its exact type.
#define KORIN_LOADED_FUNCTION(name, result, parameters) result(KORIN_CALL* name) parameters = nullptr;
    KORIN_HOST_FUNCTIONS(KORIN_LOADED_FUNCTION)
#undef KORIN_LOADED_FUNCTION

protected:
    // For a plug-in linked into the program itself, whose functions the subclass fills in
    // (the fuzzers drive scenarios in-process).
    plugin_loader() = default;

private:
    template <typename F>
    F resolve(const char* name) const;

    std::unique_ptr<platform::dynamic_library> library_;
};

}  // namespace korin::sim
