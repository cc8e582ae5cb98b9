// The settings file shared with the review worker and the sibling tools:
// whatever reads as values must be written back to the same values, and a
// file that does not read is never written over.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "qevkit/shared/settings/shared_settings.h"
#include "support/fuzz_support.h"

using namespace qevkit;

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Kind = SharedSettings::Reading::Kind;
    // One clock for every run; merge below stamps its write with this clock's current time.
    static const auto clock = std::make_shared<ManualClock>();
    const std::string folder = fuzzsupport::scratchFolder() + "/support";
    // Removing the folder each run means read() can see only this input's bytes.
    std::filesystem::remove_all(folder);
    const auto settings = SharedSettings::inSupportFolder(folder, clock);
    const auto bytes = fuzzsupport::text(data, size);
    fuzzsupport::writeFile(settings.path(), bytes);

    const auto first = settings.read();
    // The file was just written, so it must never read as absent.
    FUZZ_CHECK(first.kind != Kind::absent, "");
    // A file that does not read must refuse a write with refusedUnreadable and keep its bytes as
    // they were.
    if (first.kind == Kind::unreadable) {
        auto refused = settings.setIvuName("Nova", std::nullopt, "fuzz");
        FUZZ_CHECK(!refused && refused.error().kind == SharedSettings::WriteError::Kind::refusedUnreadable, "");
        FUZZ_CHECK(contents(settings.path()) == bytes, "an unreadable file was written over");
        return 0;
    }

    // Merging the values just read must change nothing in value, so a second read returns exactly
    // the first values.
    auto merged = settings.merge(first.values, "fuzz", clock->now());
    FUZZ_CHECK(merged.has_value(), merged ? "" : merged.error().text);
    const auto second = settings.read();
    FUZZ_CHECK(second.kind == Kind::values && second.values == first.values, contents(settings.path()));

    auto named = settings.setIvuName("Nova", std::nullopt, "fuzz");
    FUZZ_CHECK(named.has_value(), named ? "" : named.error().text);
    // Setting the name must change only ivuName; every other value from the first read must
    // survive the write.
    auto expected = first.values;
    expected.ivuName = "Nova";
    const auto third = settings.read();
    FUZZ_CHECK(third.kind == Kind::values && third.values == expected, contents(settings.path()));
    return 0;
}
