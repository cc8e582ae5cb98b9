/*
 * Gives the harnesses their failure report, a private scratch home, file writing and input
 * splitting. scratchFolder makes its folder on the first call, points HOME and the XDG variables
 * into it, and registers its removal at exit. The other helpers report trouble through fail, which
 * prints the property and detail and then aborts.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzzsupport {

void fail(const char* property, std::string_view detail) {
    std::fprintf(stderr, "fuzz: broken: %s\n", property);
    if (!detail.empty()) std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

namespace {

std::string makeScratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantorel-fuzz-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so pattern becomes the path of the folder it made.
    if (!::mkdtemp(pattern.data())) fail("a scratch folder can be made");
    const std::string home = pattern + "/home";
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    return pattern;
}

// Held by pointer and never freed, so it still points at the folder when removeScratch runs at
// exit.
std::string* scratch = nullptr;

void removeScratch() {
    std::error_code ignored;
    if (scratch) std::filesystem::remove_all(*scratch, ignored);
}

}  // namespace

const std::string& scratchFolder() {
    if (!scratch) {
        scratch = new std::string(makeScratch());
        std::atexit(removeScratch);
    }
    return *scratch;
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A write that fails aborts the run instead of letting a harness check against a file that is
    // not there.
    if (!out) fail("a scratch file can be written", path);
}

std::vector<std::string_view> parts(std::string_view input, std::size_t count, std::string_view separator) {
    std::vector<std::string_view> out;
    // Cutting stops one short of count so the last part keeps the rest. parts("a--b--c", 2, "--")
    // gives "a" and "b--c", and resize pads a short input, so parts("a", 3, "--") gives "a", "",
    // "".
    while (out.size() + 1 < count) {
        const auto at = input.find(separator);
        if (at == std::string_view::npos) break;
        out.push_back(input.substr(0, at));
        input.remove_prefix(at + separator.size());
    }
    out.push_back(input);
    out.resize(count);
    return out;
}

}  // namespace fuzzsupport
