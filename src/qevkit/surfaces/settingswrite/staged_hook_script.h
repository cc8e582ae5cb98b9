#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/name_table.h"
#include "qevkit/surfaces/paths/surface_paths.h"

namespace qevkit {

// Keeps the staged copy of our session-inject hook script (in the support
// folder's hooks/, where the settings entries point) equal to the script we
// ship among the application's resources, whenever an entry uses it.
namespace QevInjectHook {

enum class RestageOutcome { notRegistered, scriptUnavailable, alreadyCurrent, restaged, failed };

inline constexpr EnumName<RestageOutcome> kRestageOutcomeNames[] = {
    {RestageOutcome::notRegistered, "notRegistered"},
    {RestageOutcome::scriptUnavailable, "scriptUnavailable"},
    {RestageOutcome::alreadyCurrent, "alreadyCurrent"},
    {RestageOutcome::restaged, "restaged"},
    {RestageOutcome::failed, "failed"},
};
constexpr std::span<const EnumName<RestageOutcome>> enumNames(RestageOutcome) { return kRestageOutcomeNames; }
static_assert(isNameTable(kRestageOutcomeNames));

// <resources>/hooks/qev-session-inject-hook.sh when it is a readable file.
std::optional<std::string> bundledScriptPath(const std::optional<std::string>& resourceFolder);

struct RestageRequest {
    std::string home;
    SurfacePaths paths;
    std::optional<std::string> bundledScript;  // nothing: the script is unavailable
    std::vector<std::string> roots;            // empty: the home folder alone
    std::optional<std::string> managedSettingsPath;
};

// Restages only when some root's settings register the staged path. The
// hooks folder is made owner-only; a folder standing at the staged path
// fails; a link there is replaced by a regular file. Never throws.
RestageOutcome refreshStagedScriptIfRegistered(const RestageRequest& request);

}  // namespace QevInjectHook

}  // namespace qevkit
