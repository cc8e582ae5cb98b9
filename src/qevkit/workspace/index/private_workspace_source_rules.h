#pragma once
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/icu_pattern.h"
#include "qevkit/workspace/index/private_workspace_source_kind.h"

namespace qevkit {

// What the private workspace index may read, decided from a path alone, and
// the redacted, bounded text it keeps of a file. Pure; the tables are built
// once per process, safely under concurrent first use.
namespace PrivateWorkspaceSourceRules {

// Keys, certificates, environment files, anything naming a secret or a
// credential, the agents' and the review worker's settings, and the
// repository's own metadata and build output.
bool isProtectedPath(const std::vector<std::string>& components);
// Whether a folder of the repository (components below the root) is entered.
bool mayTraverseRepositoryDirectory(const std::vector<std::string>& components);
// The kind of a repository file, none when it is not indexed.
std::optional<PrivateWorkspaceSourceKind> repositorySourceKind(const std::vector<std::string>& components);
// The text kept for searching: empty for binary or non-UTF-8 bytes, key and
// token shapes replaced by "[redacted]", cut to 65,536 bytes.
std::string safeSearchableText(std::string_view bytes);

inline constexpr std::size_t kSearchableTextLimit = 65'536;

const std::set<std::string>& generatedArtifactDirectories();
const std::vector<std::string>& redactionPatterns();
// The patterns that compiled; fewer than three means none is applied and
// every searchable text is empty.
const std::vector<std::unique_ptr<IcuPattern>>& compiledRedactionPatterns();

}  // namespace PrivateWorkspaceSourceRules

}  // namespace qevkit
