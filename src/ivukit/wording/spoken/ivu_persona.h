#pragma once
#include <map>
#include <string>
#include <vector>

namespace ivukit {

// A voice and its speaking rate (1.0 is normal).
struct IvuCast {
    std::string voice;
    double speed = 1.0;
    bool operator==(const IvuCast&) const = default;
};

// One of the assistant's speaking characters: the rules its lines keep. Its
// words are entries of the voice catalogue under keys made from its id.
struct IvuPersona {
    std::string id;
    bool witAllowed = false;
    std::vector<std::string> witTargets;
    int maxSentences = 4;
    int maxWordsPerSentence = 30;
    bool contractionsAllowed = true;
    std::vector<std::string> registerRules;
    std::vector<std::string> extraBannedPhrases;
    std::map<std::string, IvuCast> casting;

    bool operator==(const IvuPersona&) const = default;

    // A persona the table does not hold: every rule at its default.
    static IvuPersona withId(std::string id) {
        IvuPersona p;
        p.id = std::move(id);
        return p;
    }
};

}  // namespace ivukit
