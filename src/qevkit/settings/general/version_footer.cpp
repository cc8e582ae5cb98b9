/*
 * Formats the general tab's footer lines through the shared L10n. freshnessRow copies the tone,
 * headline and detail out of BuildFreshnessPresentation, and gives nothing until a reading exists.
 */
#include "qevkit/settings/general/version_footer.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::VersionFooter {

std::string versionLine(const std::optional<std::string>& version, const std::optional<std::string>& build) {
    const L10n& l10n = L10n::shared();
    // An absent part and an empty part both read as "not measured". For example, version "1.2"
    // with no build fills the build slot with the not-measured word.
    auto shown = [&l10n](const std::optional<std::string>& value) {
        return value && !value->empty() ? *value : l10n.t("qev.honest.notMeasured");
    };
    return l10n.t("vl.settings.version", {{"version", shown(version)}, {"build", shown(build)}});
}

std::string installLine(const std::string& installPath) {
    return L10n::shared().t("vl.settings.install", {{"path", installPath}});
}

std::optional<FreshnessRow> freshnessRow(const std::optional<BuildFreshnessReading>& reading) {
    if (!reading) return std::nullopt;
    const BuildFreshnessPresentation presentation = BuildFreshnessPresentation::of(*reading);
    return FreshnessRow{presentation.tone, presentation.headline, presentation.detail};
}

}  // namespace qevkit::VersionFooter
