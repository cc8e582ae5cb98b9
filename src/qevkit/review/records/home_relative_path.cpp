/*
 * Shortens paths under the home folder to "~" for display and leaves all others unchanged.
 */
#include "qevkit/review/records/home_relative_path.h"

namespace qevkit {

std::string abbreviatingHome(std::string_view path, std::string_view home) {
    while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
    if (home.empty() || home == "/") return std::string(path);
    if (path == home) return "~";
    // The slash test keeps "/home/u" from matching "/home/u2"; "/home/u/x" becomes "~/x".
    if (path.size() > home.size() && path.substr(0, home.size()) == home && path[home.size()] == '/')
        return "~" + std::string(path.substr(home.size()));
    return std::string(path);
}

}  // namespace qevkit
