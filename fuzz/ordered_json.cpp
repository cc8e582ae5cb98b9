// The agents' settings parser: whatever it accepts it writes in a form that
// reads back to the same value and writes back to the same bytes, and every
// error it reports points inside the document.
#include "qevkit/surfaces/json/ordered_json.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto text = fuzzsupport::text(data, size);
    auto parsed = qevkit::OrderedJSON::parse(text);
    if (!parsed) {
        const auto& e = parsed.error();
        FUZZ_CHECK(e.offset >= 0 && static_cast<size_t>(e.offset) <= size, e.description());
        return 0;
    }
    const std::string written = parsed->value.document();
    auto again = qevkit::OrderedJSON::parse(written);
    FUZZ_CHECK(again.has_value(), "own output does not parse: " + written);
    FUZZ_CHECK(again->value == parsed->value, "value changed through writing: " + written);
    FUZZ_CHECK(again->value.document() == written, "layout is not a fixed point: " + written);
    FUZZ_CHECK(again->sawDuplicateKey == parsed->sawDuplicateKey, "duplicate keys lost: " + written);
    return 0;
}
