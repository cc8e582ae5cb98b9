#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What every harness shares. A harness is one LLVMFuzzerTestOneInput over a
// reader of outside files; a broken property aborts, so libFuzzer keeps the
// input as a crasher and the replay of it fails.
namespace fuzzsupport {

[[noreturn]] void fail(const char* property, std::string_view detail = {});

// A folder of this process's own, made on first use and removed at exit;
// HOME and the XDG variables point into it, so nothing reaches a real home.
const std::string& scratchFolder();

// Writes `bytes` to `path`, replacing it, with plain I/O.
void writeFile(const std::string& path, std::string_view bytes);

// The input cut at each occurrence of `separator`, into at most `count`
// parts (the last keeps the rest); missing parts are empty.
std::vector<std::string_view> parts(std::string_view input, std::size_t count, std::string_view separator);

inline std::string_view text(const uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzzsupport

#define FUZZ_CHECK(condition, detail)                              \
    do {                                                           \
        if (!(condition)) ::fuzzsupport::fail(#condition, detail); \
    } while (false)
