#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace filetest {

namespace fs = std::filesystem;

inline std::string root() { return testsupport::TestEnv::current().root; }

inline mode_t modeOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// A link as a user makes it. Tests run as root, and root's own links in a
// root-owned private folder count as the system's, so the link is handed to
// "nobody" there.
inline void userLink(const std::string& target, const std::string& link) {
    fs::create_symlink(target, link);
    if (::getuid() == 0) ::lchown(link.c_str(), 65534, 65534);
}

inline void makeFolder(const std::string& path, mode_t mode) {
    fs::create_directories(path);
    ::chmod(path.c_str(), mode);
}

inline std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

// Whether a child started with exec still holds `fd`: it must not, so no
// descriptor leaks into git or node.
inline bool leaksIntoChild(int fd) {
    pid_t pid = ::fork();
    if (pid == 0) {
        std::string check = "[ -e /proc/self/fd/" + std::to_string(fd) + " ]";
        ::execl("/bin/sh", "sh", "-c", check.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace filetest
