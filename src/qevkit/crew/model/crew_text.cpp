/*
 * Renders and hashes crew texts, which are a key plus named arguments that may themselves hold
 * crew texts. Rendering and key collection both recurse through keyed arguments in ascending
 * argument-name order, which is the map's order. Equal texts give equal hashes.
 */
#include "qevkit/crew/model/crew_text.h"

namespace qevkit::crew {

namespace {

// Standard hash-combine step: the golden-ratio constant and the two shifts of seed spread each new
// value across all bits.
std::size_t crewTextMix(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

CrewTextArgument CrewTextArgument::verbatim(std::string text) {
    CrewTextArgument out;
    out.verbatim_ = std::move(text);
    return out;
}

CrewTextArgument CrewTextArgument::keyed(CrewText text) {
    CrewTextArgument out;
    out.keyed_.push_back(std::move(text));
    return out;
}

// Inner texts are rendered first through the same lookup, so the key's template only ever sees
// finished strings.
std::string CrewText::rendered(const CrewLookup& lookup) const {
    std::map<std::string, std::string> filled;
    for (const auto& [name, argument] : arguments)
        filled.emplace(name, argument.isKeyed() ? argument.keyedText()->rendered(lookup) : argument.verbatimText());
    return lookup(key, filled);
}

std::vector<std::string> CrewText::keys() const {
    std::vector<std::string> out;
    appendKeys(out);
    return out;
}

// Pushes onto the caller's vector so a nested text adds its keys in place, depth first, without a
// copy per level.
void CrewText::appendKeys(std::vector<std::string>& into) const {
    into.push_back(key);
    for (const auto& [name, argument] : arguments)
        if (argument.isKeyed()) argument.keyedText()->appendKeys(into);
}

std::size_t CrewText::hashValue() const {
    const std::hash<std::string> hashText;
    std::size_t seed = hashText(key);
    for (const auto& [name, argument] : arguments) {
        seed = crewTextMix(seed, hashText(name));
        // A keyed argument's hash is mixed with 1 first, so a keyed argument is not hashed the
        // same way as a verbatim text.
        seed = crewTextMix(seed, argument.isKeyed() ? crewTextMix(1, argument.keyedText()->hashValue())
                                                    : hashText(argument.verbatimText()));
    }
    return seed;
}

}  // namespace qevkit::crew
