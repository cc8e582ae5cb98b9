#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qevkit::QevService {

// A configuration write that finished but left some repositories as they
// were: how many are current, and each one that is not, with why.
struct ConfigWriteIncomplete {
    struct Repo {
        std::string root;    // the watch root as configured
        std::string reason;  // a sentence
        bool operator==(const Repo&) const = default;
    };

    std::int64_t written = 0;
    std::vector<Repo> notRewritten;  // config.json left alone
    std::vector<Repo> staysOff;      // a .qev/DISABLED stamp stays
    std::vector<Repo> refusedLinks;  // .qev is a link: nothing written there

    bool operator==(const ConfigWriteIncomplete&) const = default;
    bool isComplete() const { return notRewritten.empty() && staysOff.empty() && refusedLinks.empty(); }

    // "Saved to 2 repo(s). app: Vantorel won't rewrite ..." for the operator.
    std::string errorDescription() const;
};

}  // namespace qevkit::QevService
