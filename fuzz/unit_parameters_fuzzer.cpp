// Any bytes to the unit specification reader: a record or a diagnostic, never both, never
// neither, and no crash or hang on the way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vocabulary/unit_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const korin::unit_specification_result result = korin::parse_unit_specification(text);
    if (result.parsed.has_value() == (result.refusal != korin::unit_refusal::none)) std::abort();
    return 0;
}
