#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace appupdate {

// The parts of an absolute address the updater judges, as libcurl, which
// downloads it, reads them: scheme, host and path.
struct UpdateUrl {
    std::string text;
    std::string scheme;  // lower case
    std::string host;    // lower case, without user information, port or brackets; escapes decoded
    std::string path;

    // The last path component's extension after its last ".", lower case;
    // empty when it has none.
    std::string pathExtension() const;
    bool operator==(const UpdateUrl&) const = default;

    // None when libcurl cannot read the text as an absolute address: no
    // scheme, blanks or control characters, a malformed authority.
    static std::optional<UpdateUrl> parse(std::string_view text);
};

}  // namespace appupdate
