/*
 * Helpers that give each test its own repository folder under the test root and read a path's
 * permission bits.
 */
#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/test_env.h"

namespace repotest {

// A repository folder of the test's own.
inline std::string makeRepo(const std::string& name) {
    const std::string root = testsupport::TestEnv::current().root + "/repos/" + name;
    std::filesystem::create_directories(root);
    return root;
}

inline mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    // Masks to the nine permission bits, so a mode of 0100644 gives 0644.
    return st.st_mode & 0777;
}

}  // namespace repotest
