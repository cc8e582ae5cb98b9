// The user defaults file: what loads must be written back and read again
// unchanged; what does not load is set aside, never written over.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/defaults/file_defaults.h"
#include "support/fuzz_support.h"

using namespace qevkit;

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once and shared by the FileDefaults of every input.
    static const ManualClock clock;
    const std::string folder = fuzzsupport::scratchFolder() + "/defaults";
    // Clearing the folder means a set-aside file or defaults left by an earlier input cannot
    // satisfy this input's checks.
    std::filesystem::remove_all(folder);
    const std::string path = folder + "/defaults.json";
    const auto bytes = fuzzsupport::text(data, size);
    fuzzsupport::writeFile(path, bytes);

    const auto parsed = BoundedJson::parse(bytes);
    FileDefaults defaults(path, clock);
    if (!parsed.is_object()) {
        FUZZ_CHECK(defaults.setAsidePath().has_value(), "");
        // The detail dereferences the path only when the check fails, and the line above has
        // already proved the path present.
        FUZZ_CHECK(contents(*defaults.setAsidePath()) == bytes, *defaults.setAsidePath());
    } else {
        // FUZZ_CHECK evaluates the detail only on failure, which is exactly when a set-aside path
        // exists to print.
        FUZZ_CHECK(!defaults.setAsidePath(), *defaults.setAsidePath());
        for (const auto& [key, value] : parsed.items()) FUZZ_CHECK(defaults.value(key) == value, key);
    }

    // After a write, the file must load without being set aside and keep every key the input held,
    // except the one just written.
    defaults.set("fuzz.written", 1);
    FileDefaults reread(path, clock);
    FUZZ_CHECK(!reread.setAsidePath(), contents(path));
    FUZZ_CHECK(reread.value("fuzz.written") == nlohmann::json(1), contents(path));
    if (parsed.is_object())
        for (const auto& [key, value] : parsed.items())
            if (key != "fuzz.written") FUZZ_CHECK(reread.value(key) == value, key + "\n" + contents(path));
    return 0;
}
