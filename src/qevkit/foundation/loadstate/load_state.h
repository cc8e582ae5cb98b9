#pragma once
#include <string>

namespace qevkit {

// How far a data set of the hub has come: not asked for yet, being read,
// read, or failed with a text the user reads.
struct LoadState {
    enum class Kind { error, idle, loading, ready };
    Kind kind = Kind::idle;
    std::string errorText;  // only for error

    static LoadState idle() { return {}; }
    static LoadState loading() { return {Kind::loading, {}}; }
    static LoadState ready() { return {Kind::ready, {}}; }
    static LoadState error(std::string text) { return {Kind::error, std::move(text)}; }

    bool isReady() const { return kind == Kind::ready; }
    bool isError() const { return kind == Kind::error; }
    bool operator==(const LoadState&) const = default;
};

// The result of the environment check (node and the session-history tool
// found): a problem carries the text of what is missing.
struct EnvCheckState {
    enum class Kind { problem, notChecked, ready };
    Kind kind = Kind::notChecked;
    std::string problemText;  // only for problem

    static EnvCheckState notChecked() { return {}; }
    static EnvCheckState ready() { return {Kind::ready, {}}; }
    static EnvCheckState problem(std::string text) { return {Kind::problem, std::move(text)}; }

    bool isProblem() const { return kind == Kind::problem; }
    // What a screen reader says of the state, localised.
    std::string a11yPhrase() const;
    bool operator==(const EnvCheckState&) const = default;
};

}  // namespace qevkit
