#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

// The parts of a URL the shell looks at, as Qt reads it: "scheme://host/path"
// or "scheme:path". The scheme and host come in lower case, escapes of
// letters and digits decoded; a text that is no valid URL, or has no scheme,
// has none.
struct UrlParts {
    std::string scheme;
    std::optional<std::string> host;  // present only with "//", without user or port
    std::string path;

    static std::optional<UrlParts> split(std::string_view url);
};

}  // namespace vantorel
