#pragma once
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/settings/review/settings_review_words.h"

namespace qevkit::SettingsEngine {

// What writing a tier did to each repository, every root in exactly one
// list, in the order given.
struct TierWriteResult {
    struct Repo {
        std::string root;
        std::string reason;  // localised, shown after the repository's name
        bool operator==(const Repo&) const = default;
    };
    std::vector<std::string> written;
    std::vector<std::string> unchanged;
    std::vector<std::string> keptCustom;
    std::vector<std::string> noRouting;
    std::vector<Repo> refused;
    bool operator==(const TierWriteResult&) const = default;
};

// Sets the tier's model in the scope's entry of `routing.byScope` in every
// root's `.qev/config.json` that already names a tier there (and, for the
// last-work scope, in a `routing.default` that names one). It never creates
// routing, never touches custom routing, never follows a link, and never
// rewrites a file the configuration writer would refuse. Blocking: run it
// away from the GUI thread.
TierWriteResult writeTier(SettingsEngineTier tier, SettingsEngineScope scope, const std::vector<std::string>& roots,
                          const Clock& clock);

}  // namespace qevkit::SettingsEngine
