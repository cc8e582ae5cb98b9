#pragma once
#include <expected>
#include <string>

namespace qevkit::history {

// Why a request to the session-history tool gave nothing: the tool failed
// (the text says how, its own standard error passed through the secret
// redaction first), or the installed tool is too old to know the verb.
struct KestruneError {
    enum class Kind { failed, unsupportedVerb };
    Kind kind = Kind::failed;
    std::string payload;  // the message, or the verb

    static KestruneError failed(std::string message) { return {Kind::failed, std::move(message)}; }
    static KestruneError unsupportedVerb(std::string verb) { return {Kind::unsupportedVerb, std::move(verb)}; }
    // What the screens show.
    std::string description() const;
    bool operator==(const KestruneError&) const = default;
};

template <class T>
using KestruneResult = std::expected<T, KestruneError>;

}  // namespace qevkit::history
