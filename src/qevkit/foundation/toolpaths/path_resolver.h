#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qevkit {

// Finds the two outside programs the application runs through node: node
// itself and the session-history tool's query script. Holds nothing and
// caches nothing: every call looks at the file system afresh.
namespace PathResolver {

// The user's override when it names an executable file (taken as written,
// blanks included); else the first executable of /usr/local/bin/node,
// /usr/bin/node, nvm's versions (newest version first) and
// <home>/.volta/bin/node; nothing when none is.
std::optional<std::string> resolveNode(std::optional<std::string_view> override, const std::string& home);

// The override when something exists there; else
// <home>/.claude/kestrune/bin/kestrune-query.js when it exists; else nothing.
std::optional<std::string> resolveKestrune(std::optional<std::string_view> override, const std::string& home);

// <home>/.nvm/versions/node/<name>/bin/node for every entry of that folder,
// the highest version number first ("v9.11.2" after "v20.11.0"); names that
// are no version come last, in descending text order. Empty when the folder
// cannot be listed.
std::vector<std::string> nvmNodes(const std::string& home);

// Whether `a` names a newer nvm version than `b` ("v20.1.0" > "v9.11.2").
bool nvmNameNewer(std::string_view a, std::string_view b);

// A regular file (links followed) that this process may execute.
bool isExecutableFile(const std::string& path);

}  // namespace PathResolver

}  // namespace qevkit
