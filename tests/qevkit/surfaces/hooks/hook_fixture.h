/*
 * Helpers for the hook tests that write agent settings files and small shell scripts.
 */
#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace hooktest {

// A settings file holding one hook entry per command, each in its own
// group, under `event`.
inline std::string settingsWith(const std::string& event, const std::vector<std::string>& commands,
                                const std::string& extraTopLevel = "") {
    // Builds JSON text by hand, escaping only double quotes and backslashes. For example, event
    // "Stop" with the command a gives `{"hooks": {"Stop": [{"matcher": "", "hooks": [{"type":
    // "command", "command": "a", "timeout": 5}]}]}}`.
    std::string groups;
    for (const auto& c : commands) {
        std::string escaped;
        for (char ch : c) {
            if (ch == '"' || ch == '\\') escaped += '\\';
            escaped += ch;
        }
        if (!groups.empty()) groups += ",";
        groups += R"({"matcher": "", "hooks": [{"type": "command", "command": ")" + escaped + R"(", "timeout": 5}]})";
    }
    // `extraTopLevel` is spliced in raw before `"hooks"`, so it must end with a comma.
    return "{" + extraTopLevel + R"("hooks": {")" + event + R"(": [)" + groups + "]}}";
}

// Writes a script that exits 0, then sets its mode. A test can pass 0644 for readable only or 0755
// for executable.
inline void script(const std::string& path, mode_t mode) {
    testsupport::writeFile(path, "#!/bin/sh\nexit 0\n");
    ::chmod(path.c_str(), mode);
}

}  // namespace hooktest
