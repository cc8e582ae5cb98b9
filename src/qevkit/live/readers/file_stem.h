#pragma once
#include <string>

namespace qevkit {

// A file name without its last extension ("a.b.jsonl" is "a.b"); a name
// with no dot, or whose only dot starts it (".hidden"), stays as it is.
inline std::string withoutExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

}  // namespace qevkit
