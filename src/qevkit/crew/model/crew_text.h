#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qevkit::crew {

struct CrewText;

// A function from a key (without the "qev." prefix) and filled placeholders
// to the text in some language; `CrewCopy::lookup(l10n)` is the usual one.
using CrewLookup =
    std::function<std::string(std::string_view key, const std::map<std::string, std::string>& arguments)>;

// One placeholder value of a crew text: a text inserted as it stands, or
// another crew text rendered through the same lookup first.
class CrewTextArgument {
public:
    static CrewTextArgument verbatim(std::string text);
    static CrewTextArgument keyed(CrewText text);

    bool isKeyed() const { return !keyed_.empty(); }
    // The inserted text; empty for a keyed argument.
    const std::string& verbatimText() const { return verbatim_; }
    // The nested text; none for a verbatim argument.
    const CrewText* keyedText() const { return keyed_.empty() ? nullptr : keyed_.data(); }

    bool operator==(const CrewTextArgument& other) const;

private:
    std::string verbatim_;
    std::vector<CrewText> keyed_;  // none or one: a vector may hold the type before it is complete
};

// A wording key without its area prefix plus typed placeholder values: crew
// records keep these, never sentences, and render them later through any
// lookup (the user's language, English, or a test's own).
struct CrewText {
    using Argument = CrewTextArgument;

    std::string key;
    std::map<std::string, Argument> arguments;

    CrewText() = default;
    explicit CrewText(std::string key, std::map<std::string, Argument> arguments = {})
        : key(std::move(key)), arguments(std::move(arguments)) {}

    bool operator==(const CrewText&) const = default;

    // Keyed arguments rendered first (to any depth), then the key looked up
    // with every placeholder filled.
    std::string rendered(const CrewLookup& lookup) const;
    // The text's own key, then for each keyed argument, in ascending order of
    // argument name, the keys of its text (depth first); verbatim ones add none.
    std::vector<std::string> keys() const;
    void appendKeys(std::vector<std::string>& into) const;

    std::size_t hashValue() const;
};

inline bool CrewTextArgument::operator==(const CrewTextArgument& other) const {
    return verbatim_ == other.verbatim_ && keyed_ == other.keyed_;
}

}  // namespace qevkit::crew

template <>
struct std::hash<qevkit::crew::CrewText> {
    std::size_t operator()(const qevkit::crew::CrewText& text) const noexcept { return text.hashValue(); }
};
