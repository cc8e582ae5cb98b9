#pragma once
#include <optional>
#include <string>

#include "qevkit/workspace/lenses/research_collections.h"
#include "qevkit/workspace/snapshot/workspace_snapshot.h"

namespace qevkit {

// What the evidence lens's snapshot says of the index for comparing filed
// sources: nothing while loading, failed or filtered by a query; otherwise
// the page's ids, the selected source's digest when it is on the page, and
// complete only when the page is empty.
namespace ResearchIndexReadingResolver {
std::optional<ResearchIndexReading> reading(const WorkspaceSnapshot& snapshot,
                                            const std::optional<std::string>& selectedDigest);
// Why there is no reading; none exactly when there is one.
std::optional<std::string> explanation(const WorkspaceSnapshot& snapshot);
}  // namespace ResearchIndexReadingResolver

}  // namespace qevkit
