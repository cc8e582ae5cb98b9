#include "qevkit/usage/spend/codexbar_spend_source.h"

#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

namespace qevkit::CodexBarSpendSource {

namespace {

constexpr const char* kHomeRelativeProgram = ".local/bin/codexbar";

// Joins one relative component onto a folder without doubling the slash.
std::string appendingComponent(const std::string& folder, const std::string& component) {
    if (folder.empty()) return component;
    if (folder.back() == '/') return folder + component;
    return folder + "/" + component;
}

std::optional<std::string> userDatabaseHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (found == nullptr || found->pw_dir == nullptr) return std::nullopt;
    return std::string(found->pw_dir);
}

}  // namespace

std::vector<std::string> candidates(const std::string& home) {
    return {
        "/usr/bin/codexbar",
        "/usr/local/bin/codexbar",
        appendingComponent(home, kHomeRelativeProgram),
    };
}

std::string accountHomeFrom(const std::optional<std::string>& userDatabaseHome, const std::string& environmentHome) {
    if (userDatabaseHome && !userDatabaseHome->empty() && userDatabaseHome->front() == '/') return *userDatabaseHome;
    return environmentHome;
}

const std::string& accountHome() {
    static const std::string home = [] {
        const char* env = getenv("HOME");
        return accountHomeFrom(userDatabaseHome(), env ? env : "");
    }();
    return home;
}

}  // namespace qevkit::CodexBarSpendSource
