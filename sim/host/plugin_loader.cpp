// Resolution of the sixteen exported functions.
#include "sim/host/plugin_loader.h"

#include <stdexcept>
#include <string>

#include "sim/text/messages.h"

namespace korin::sim {

template <typename F>
F plugin_loader::resolve(const char* name) const {
    void* address = library_->symbol(name);
    if (address == nullptr) throw std::runtime_error(say(message::plugin_lacks, {name}));
    return reinterpret_cast<F>(address);
}

plugin_loader::plugin_loader(const std::filesystem::path& path)
    : library_(std::make_unique<platform::dynamic_library>(path)) {
// decltype takes each pointer type from the member itself, so the cast in resolve cannot drift
// from the header's declaration. The first name not found throws out of the constructor, so no
// half-resolved loader is left.
#define KORIN_RESOLVE(name, result, parameters) name = resolve<decltype(name)>(#name);
    KORIN_HOST_FUNCTIONS(KORIN_RESOLVE)
#undef KORIN_RESOLVE
}

}  // namespace korin::sim
