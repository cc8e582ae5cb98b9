/*
 * Turns an incomplete configuration write into one message for the operator. The count of written
 * repositories comes first, then one sentence per repository, in the order notRewritten, staysOff,
 * refusedLinks, with sentences joined by single spaces.
 */
#include "qevkit/review/repoconfig/config_write_incomplete.h"

#include "qevkit/foundation/core/lexical_path.h"

namespace qevkit::QevService {

std::string ConfigWriteIncomplete::errorDescription() const {
    using LexicalPath::lastComponentOrRoot;
    // Example: written 2 and one staysOff entry {"/w/app", "x"} gives "Saved to 2 repo(s). app
    // stays off: x".
    std::vector<std::string> sentences;
    sentences.push_back("Saved to " + std::to_string(written) + " repo(s).");
    for (const auto& repo : notRewritten)
        sentences.push_back(lastComponentOrRoot(repo.root) + ": Vantorel won't rewrite " + repo.root +
                            "/.qev/config.json — " + repo.reason + ". " +
                            "Rewriting it would drop what you wrote there, so edit that file by hand.");
    for (const auto& repo : staysOff)
        sentences.push_back(lastComponentOrRoot(repo.root) + " stays off: " + repo.reason);
    for (const auto& repo : refusedLinks) sentences.push_back(lastComponentOrRoot(repo.root) + ": " + repo.reason);
    std::string out;
    // A space goes only between sentences, so the message has no leading or trailing space.
    for (const auto& sentence : sentences) {
        if (!out.empty()) out += ' ';
        out += sentence;
    }
    return out;
}

}  // namespace qevkit::QevService
