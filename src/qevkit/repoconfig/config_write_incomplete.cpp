/*
 * Writes the error text for a config save that reached only some repos. The sentences go in a
 * fixed order: the saved count first, then repos whose file was not rewritten, repos that stay
 * off, and refused links, joined with single spaces. Each repo is named by the last component of
 * its root path.
 */
#include "qevkit/repoconfig/config_write_incomplete.h"

namespace qevkit::QevService {

namespace {

std::string lastComponent(const std::string& path) {
    auto end = path.find_last_not_of('/');
    // A path made only of slashes gives "/", and an empty path stays empty.
    if (end == std::string::npos) return path.empty() ? path : "/";
    const auto slash = path.rfind('/', end);
    // Trailing slashes are ignored. For example, "/a/b/" gives end 3 and slash 2, so substr(3, 1)
    // returns "b". A path with no slash is returned up to its last non-slash character.
    return path.substr(slash == std::string::npos ? 0 : slash + 1, end - (slash == std::string::npos ? 0 : slash + 1) + 1);
}

}  // namespace

std::string ConfigWriteIncomplete::errorDescription() const {
    std::vector<std::string> sentences;
    // The saved count is always the first sentence, even when it is zero.
    sentences.push_back("Saved to " + std::to_string(written) + " repo(s).");
    for (const auto& repo : notRewritten)
        sentences.push_back(lastComponent(repo.root) + ": Vantorel won't rewrite " + repo.root +
                            "/.qev/config.json — " + repo.reason + ". " +
                            "Rewriting it would drop what you wrote there, so edit that file by hand.");
    for (const auto& repo : staysOff) sentences.push_back(lastComponent(repo.root) + " stays off: " + repo.reason);
    for (const auto& repo : refusedLinks) sentences.push_back(lastComponent(repo.root) + ": " + repo.reason);
    std::string out;
    // The space goes only between sentences, so there is no leading or trailing space.
    for (const auto& sentence : sentences) {
        if (!out.empty()) out += ' ';
        out += sentence;
    }
    return out;
}

}  // namespace qevkit::QevService
