#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace settingstest {

// Ways a shared file can be unusable that root cannot read past: each puts
// something at `path` and says what a reader should make of it.
struct BadFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};

inline std::vector<BadFile> badFiles(std::size_t cap, const std::string& validContent) {
    namespace fs = std::filesystem;
    return {
        {"link to a valid file",
         [validContent](const std::string& path) {
             const std::string target = path + ".real";
             testsupport::writeFile(target, validContent);
             fs::create_symlink(target, path);
         }},
        {"folder",
         [](const std::string& path) {
             fs::create_directories(path);
             testsupport::writeFile(path + "/inside", "x");
         }},
        {"fifo",
         [](const std::string& path) {
             fs::create_directories(fs::path(path).parent_path());
             ::mkfifo(path.c_str(), 0600);
         }},
        {"over the cap",
         [cap, validContent](const std::string& path) {
             // Valid JSON, padded one byte past the cap.
             testsupport::writeFile(path, validContent + std::string(cap + 1 - validContent.size(), ' '));
         }},
    };
}

// What is at `path`, enough to tell that nothing touched it.
struct Snapshot {
    mode_t type = 0;
    std::string content;     // a regular file's bytes, or a link's target's bytes
    std::string linkTarget;  // for a link
    bool operator==(const Snapshot&) const = default;
};

inline Snapshot snapshot(const std::string& path) {
    namespace fs = std::filesystem;
    Snapshot s;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return s;
    s.type = st.st_mode & S_IFMT;
    if (S_ISLNK(st.st_mode)) {
        s.linkTarget = fs::read_symlink(path).string();
        s.content = testsupport::readFile(s.linkTarget);
    } else if (S_ISREG(st.st_mode)) {
        s.content = testsupport::readFile(path);
    }
    return s;
}

inline mode_t permissions(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

}  // namespace settingstest
