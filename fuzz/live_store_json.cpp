// The live scan's readers of agents' session stores take the wanted strings
// of a JSON file through a fast parser with nlohmann's as the fallback; the
// result must be what nlohmann::json::parse makes of the same bytes.
#include <algorithm>
#include <array>
#include <optional>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/live/readers/grok_gatherer.h"
#include "qevkit/live/readers/json_object_strings.h"
#include "support/fuzz_support.h"

using namespace qevkit;

namespace {

// Members the store readers ask for, and a short one the fuzzer finds soon.
constexpr std::array<std::string_view, 5> kKeys{"cwd", "workspace", "title", "a", ""};
constexpr std::array<std::string_view, 4> kNestedKeys{"cwd", "path", "a", ""};
constexpr std::string_view kNested = "workspace";

std::optional<std::string_view> stringMember(const nlohmann::json& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return std::string_view(it->get_ref<const std::string&>());
}

void compare(const std::string& document) {
    const JsonObjectStrings::Query query{kKeys, kNested, kNestedKeys};
    const auto fast = JsonObjectStrings::parse(document, query);

    int depth = 0;
    const auto reference = nlohmann::json::parse(
        document,
        [&](int d, nlohmann::json::parse_event_t, nlohmann::json&) {
            depth = std::max(depth, d);
            return true;
        },
        false);
    using Shape = JsonObjectStrings::Shape;
    // Past the bounded depth a reader may refuse what nlohmann accepts.
    if (depth > BoundedJson::kMaxDepth && fast.shape() == Shape::malformed) return;

    const Shape expected = reference.is_discarded() ? Shape::malformed
                           : reference.is_object()  ? Shape::object
                                                    : Shape::notObject;
    FUZZ_CHECK(fast.shape() == expected, document);
    if (expected != Shape::object) return;
    for (auto key : kKeys) FUZZ_CHECK(fast.string(key) == stringMember(reference, key), key);
    const auto nested = reference.find(kNested);
    const bool hasNested = nested != reference.end() && nested->is_object();
    for (auto key : kNestedKeys)
        FUZZ_CHECK(fast.nestedString(key) == (hasNested ? stringMember(*nested, key) : std::nullopt), key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto text = fuzzsupport::text(data, size);
    compare(std::string(text));
    // A store's dates go through the same reader, whatever they hold.
    (void)IsoTimestamp::parseInternetDateTime(text.substr(0, std::min<std::size_t>(text.size(), 64)));
    return 0;
}
