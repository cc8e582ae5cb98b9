/*
 * Decides whether a stored consent covers a project folder. It resolves the asked path and each
 * stored path to one filesystem form, then compares them.
 */
#include "qevkit/providers/catalog/zephra_ai_consent.h"

#include <filesystem>
#include <system_error>

namespace qevkit::ZephraAIConsents {

namespace {
std::filesystem::path resolvedConsentPath(std::string_view path) {
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
    // When the filesystem call fails, the path is only tidied as text and no links are resolved.
    if (error) return std::filesystem::path(path).lexically_normal();
    // A trailing separator names the same folder.
    if (!resolved.has_filename() && resolved.has_parent_path() && resolved != resolved.root_path()) {
        resolved = resolved.parent_path();
    }
    return resolved;
}
}  // namespace

bool allows(const ZephraAIConsent& consent, std::string_view project, ZephraAIProvider provider) {
    if (consent.provider != provider) return false;
    const auto asked = resolvedConsentPath(project);
    for (const auto& stored : consent.projects) {
        if (resolvedConsentPath(stored) == asked) return true;
    }
    return false;
}

}  // namespace qevkit::ZephraAIConsents
