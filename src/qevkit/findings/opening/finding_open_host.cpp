/*
 * Decides whether the kit runs inside the sibling review application and picks the matching
 * localised application name. An application id, when present, decides alone; the executable name
 * is only a fallback for when there is none.
 */
#include "qevkit/findings/opening/finding_open_host.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::FindingOpenHost {

bool isQevPipeline(const std::optional<std::string>& appId, const std::string& executable) {
    if (appId) return *appId == kQevPipelineAppId;
    return UnicodeText::lowercased(executable) == "qevpipeline";
}

std::string name(const std::optional<std::string>& appId, const std::string& executable) {
    return L10n::shared().t(isQevPipeline(appId, executable) ? "qev.review.qevPipeline" : "qev.findingOpen.vantorel");
}

}  // namespace qevkit::FindingOpenHost
