// The allow-list half of ProcessRunner: which executables may be started.
#include <algorithm>
#include <array>
#include <string_view>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/process/process_runner.h"

namespace qevkit {

namespace {

// `text` is exactly one non-empty path component followed by `suffix`.
bool isOneComponentThen(std::string_view text, std::string_view suffix) {
    if (!text.ends_with(suffix)) return false;
    std::string_view component = text.substr(0, text.size() - suffix.size());
    return !component.empty() && component.find('/') == std::string_view::npos;
}

// `path` is `prefix`, one version folder, then `suffix`.
bool isVersionedUnder(std::string_view path, std::string_view prefix, std::string_view suffix) {
    return path.starts_with(prefix) && isOneComponentThen(path.substr(prefix.size()), suffix);
}

// Homebrew on Linux installs under its own prefix.
constexpr std::string_view kBrewPrefix = "/home/linuxbrew/.linuxbrew";

// "node" or "node@<version>" (a Homebrew formula folder).
bool isNodeFormula(std::string_view name) {
    return name == "node" || (name.starts_with("node@") && name.size() > 5 && name.find('/') == std::string_view::npos);
}

// "<formula>/bin/node" under the Homebrew prefix's opt/.
bool isHomebrewOptNode(std::string_view path) {
    constexpr std::string_view prefix = "/opt/";
    constexpr std::string_view suffix = "/bin/node";
    if (!path.starts_with(kBrewPrefix)) return false;
    path.remove_prefix(kBrewPrefix.size());
    if (!path.starts_with(prefix) || !path.ends_with(suffix)) return false;
    std::string_view rest = path.substr(prefix.size());
    if (rest.size() < suffix.size()) return false;
    return isNodeFormula(rest.substr(0, rest.size() - suffix.size()));
}

// "<formula>/<version>/bin/node" in the Homebrew cellar.
bool isCellarNode(std::string_view path) {
    constexpr std::string_view cellar = "/Cellar/";
    if (!path.starts_with(kBrewPrefix)) return false;
    path.remove_prefix(kBrewPrefix.size());
    if (!path.starts_with(cellar)) return false;
    std::string_view rest = path.substr(cellar.size());
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return false;
    return isNodeFormula(rest.substr(0, slash)) && isOneComponentThen(rest.substr(slash + 1), "/bin/node");
}

// The version managers' install folders under the home folder. The home is
// compared as plain text, so characters that mean something in a pattern
// (".", "+", "[") match only themselves.
bool isVersionManagerNode(std::string_view path, const std::string& home) {
    if (!path.starts_with(home)) return false;
    std::string_view rest = path.substr(home.size());
    return isVersionedUnder(rest, "/.nvm/versions/node/", "/bin/node") || rest == "/.volta/bin/node" ||
           isVersionedUnder(rest, "/.volta/tools/image/node/", "/bin/node") ||
           isVersionedUnder(rest, "/.asdf/installs/nodejs/", "/bin/node") ||
           isVersionedUnder(rest, "/.local/share/fnm/node-versions/", "/installation/bin/node") ||
           isVersionedUnder(rest, "/.fnm/node-versions/", "/installation/bin/node") ||
           isVersionedUnder(rest, "/.local/share/mise/installs/node/", "/bin/node");
}

}  // namespace

bool ProcessRunner::isNodeInstallLocation(const std::string& path) const {
    static constexpr std::array<std::string_view, 3> fixed = {"/home/linuxbrew/.linuxbrew/bin/node",
                                                              "/usr/local/bin/node", "/usr/bin/node"};
    if (std::find(fixed.begin(), fixed.end(), path) != fixed.end()) return true;
    return isHomebrewOptNode(path) || isCellarNode(path) || isVersionManagerNode(path, allow_.home);
}

bool ProcessRunner::isAllowedExecutable(const std::string& path) const {
    const std::string standard = LexicalPath::standardize(path, LexicalPath::userPath(allow_.home));
    if (!standard.starts_with("/")) return false;
    if (standard == "/usr/bin/git") return true;
    for (const std::string& program : allow_.programs)
        if (standard == program) return true;
    if (isNodeInstallLocation(standard)) return true;
    for (const std::string& extra : allow_.extraExecutables)
        if (standard == LexicalPath::standardize(extra, LexicalPath::userPath(allow_.home))) return true;
    return false;
}

}  // namespace qevkit
