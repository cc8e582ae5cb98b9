#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

// The parts of a URL the shell looks at: "scheme://host/path" or
// "scheme:path". Nothing is decoded; a text without a valid scheme has none.
struct UrlParts {
    std::string scheme;
    std::optional<std::string> host;  // present only with "//"
    std::string path;

    static std::optional<UrlParts> split(std::string_view url);
};

}  // namespace vantorel
