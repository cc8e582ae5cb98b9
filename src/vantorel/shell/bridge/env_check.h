#pragma once
#include <string>

namespace vantorel {

// Whether node and the session-history tool were found.
struct EnvCheck {
    enum class Kind { notChecked, ready, problem };
    Kind kind = Kind::notChecked;
    std::string message;  // for problem: already in the user's language

    static EnvCheck problem(std::string text) { return {Kind::problem, std::move(text)}; }
    bool operator==(const EnvCheck&) const = default;

    // "Environment not checked yet", "Environment OK" or "Environment needs
    // attention".
    std::string a11yPhrase() const;
};

}  // namespace vantorel
