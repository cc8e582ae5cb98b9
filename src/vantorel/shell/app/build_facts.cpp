/*
 * Derives the build's name from the bundle's configured build number, or else from the git commit
 * recorded at build time. It then assembles the stamp that exports and diagnostics carry from that
 * name, the given version and the git facts.
 */
#include "vantorel/shell/app/build_facts.h"

#include "appupdate/updater/feed/compiled_info.h"

namespace vantorel {

namespace {

constexpr std::size_t kShortCommit = 12;

bool hexadecimal(std::string_view text) {
    // Only lowercase hex counts, so an empty, null or "unknown" commit yields no version.
    return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

std::optional<std::string> buildVersionOf(std::string_view buildNumber, const BuildFacts& facts) {
    if (!buildNumber.empty()) return std::string(buildNumber);
    const std::string_view commit = facts.commit ? facts.commit : "";
    if (!hexadecimal(commit)) return std::nullopt;
    // substr keeps at most twelve characters, or the whole commit if shorter. For example,
    // "0a1b2c3d4e5f67" gives "0a1b2c3d4e5f", and "0a1b2c3d4e5f-dirty" when the tree was dirty.
    std::string version(commit.substr(0, kShortCommit));
    if (facts.treeState && std::string_view(facts.treeState) == "dirty") version += "-dirty";
    return version;
}

std::optional<std::string> applicationBuildVersion() {
    const nlohmann::json info = appupdate::compiledInfo();
    const auto number = info.find("CFBundleVersion");
    // A missing or non-string CFBundleVersion becomes empty, which falls through to the commit.
    const std::string configured = number != info.end() && number->is_string() ? number->get<std::string>() : "";
    return buildVersionOf(configured, buildFacts());
}

BuildStamp applicationBuildStamp(const std::string& version) {
    const BuildFacts facts = buildFacts();
    BuildStamp stamp;
    stamp.shortVersion = version;
    stamp.buildVersion = applicationBuildVersion();
    stamp.gitCommit = facts.commit;
    stamp.gitState = facts.treeState;
    stamp.buildDate = facts.builtAt;
    return stamp;
}

}  // namespace vantorel
