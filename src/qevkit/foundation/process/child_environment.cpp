/*
 * Builds a child's environment as NAME=value strings: the base list is copied, PATH may be
 * rebuilt, then each extra variable goes through one helper that replaces the first entry of that
 * name and erases any later ones, or appends the entry when the name is absent. processEnvironment
 * reads the current process's entries.
 */
#include "qevkit/foundation/process/child_environment.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

extern char** environ;

namespace qevkit {

namespace {

// An entry without "=" is its own name, whole.
std::string_view nameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

void set(std::vector<std::string>& env, const std::string& name, const std::string& value) {
    std::string entry = name + "=" + value;
    auto it = std::find_if(env.begin(), env.end(), [&](const std::string& e) { return nameOf(e) == name; });
    if (it != env.end()) {
        *it = std::move(entry);
        // A hand-made environment may repeat a name; only one copy may stay.
        env.erase(std::remove_if(std::next(it), env.end(), [&](const std::string& e) { return nameOf(e) == name; }),
                  env.end());
    } else {
        env.push_back(std::move(entry));
    }
}

}  // namespace

std::vector<std::string> childEnvironment(const std::vector<std::string>& base,
                                          const std::vector<std::string>& extraPath,
                                          const std::map<std::string, std::string>& extraEnv) {
    std::vector<std::string> env = base;
    if (!extraPath.empty()) {
        std::string inherited;
        for (const std::string& e : base) {
            // Only the first PATH entry counts; the size check skips a bare "PATH", and substr(5)
            // drops "PATH=".
            if (nameOf(e) == "PATH" && e.size() > 4) {
                inherited = e.substr(5);
                break;
            }
        }
        std::string path;
        // extraPath {"/a", "/b"} with inherited "/usr/bin" gives "/a:/b:/usr/bin"; with no
        // inherited PATH the value ends in ":".
        for (const std::string& folder : extraPath) path += folder + ":";
        path += inherited;
        set(env, "PATH", path);
    }
    for (const auto& [name, value] : extraEnv) set(env, name, value);
    return env;
}

std::vector<std::string> processEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) env.emplace_back(*e);
    return env;
}

}  // namespace qevkit
