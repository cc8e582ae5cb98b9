#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace appupdate {

// The parts of an absolute address the updater judges: scheme, host and
// path, each as written (no percent-decoding). Only "scheme:" followed by
// "//authority" has a host.
struct UpdateUrl {
    std::string text;
    std::string scheme;  // lower case
    std::string host;    // lower case, without user information, port or brackets
    std::string path;

    // The last path component's extension after its last ".", lower case;
    // empty when it has none.
    std::string pathExtension() const;
    bool operator==(const UpdateUrl&) const = default;

    // None when the text has no scheme, holds blanks or control characters,
    // or its authority is malformed.
    static std::optional<UpdateUrl> parse(std::string_view text);
};

}  // namespace appupdate
