/*
 * For each root, checks .qev and its config.json with lstat, then opens the folder through
 * OnboardingFileIO. It loads the JSON through the configuration writer's refusal check. The scope
 * entry's model is rewritten only when the entry currently names a tier different from the chosen
 * one. Every branch pushes the root to one list and continues, so each root lands in exactly one
 * list. A rewritten file is stamped from the clock and replaced atomically, keeping its previous
 * permission bits.
 */
#include "qevkit/settings/review/settings_engine_tier_write.h"

#include <sys/stat.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/repoconfig/repo_config_writer.h"

namespace qevkit::SettingsEngine {

namespace {
using json = nlohmann::json;
constexpr const char* kTierConfigName = "config.json";

// A missing or non-string member gives an empty string, which row() then reads as no tier.
std::string tierStringMember(const json& entry, const char* name) {
    const auto found = entry.find(name);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}
}  // namespace

TierWriteResult writeTier(SettingsEngineTier tier, SettingsEngineScope scope, const std::vector<std::string>& roots,
                          const Clock& clock) {
    TierWriteResult result;
    const std::string chosenSlug(slug(tier));
    auto& l10n = L10n::shared();
    for (const auto& root : roots) {
        const std::string qevDir = root + "/.qev";
        struct stat qevStat {};
        // A .qev that cannot be lstat'd for any reason counts as having no routing, not as a
        // refusal.
        if (::lstat(qevDir.c_str(), &qevStat) != 0) {
            result.noRouting.push_back(root);
            continue;
        }
        // lstat does not follow links, so a symlinked .qev is seen as a link and refused here
        // rather than written through.
        if (S_ISLNK(qevStat.st_mode)) {
            result.refused.push_back({root, l10n.t("qev.review.itIsALinkAnd")});
            continue;
        }
        if (!S_ISDIR(qevStat.st_mode)) {
            result.noRouting.push_back(root);
            continue;
        }
        const std::string configPath = qevDir + "/" + kTierConfigName;
        struct stat configStat {};
        // Only an absent config (ENOENT or ENOTDIR) counts as no routing. Any other lstat failure
        // is left to the folder open and the rewrite check that follow.
        if (::lstat(configPath.c_str(), &configStat) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
            result.noRouting.push_back(root);
            continue;
        }
        auto folder = OnboardingFileIO::openFolder(qevDir, root, false);
        if (!folder) {
            result.refused.push_back({root, PrivateWriteReason::of(folder.error())});
            continue;
        }
        json file = json::object();
        bool existed = false;
        // When there is no refusal, this fills file and existed. A refusal reason is stored as it
        // comes.
        if (auto refusal = QevService::configRewriteRefusalIn(folder->get(), kTierConfigName, file, existed)) {
            result.refused.push_back({root, *refusal});
            continue;
        }
        auto routing = file.find("routing");
        // Routing is never created: without an existing file whose routing is an object, there is
        // nothing to retarget.
        if (!existed || routing == file.end() || !routing->is_object()) {
            result.noRouting.push_back(root);
            continue;
        }
        auto byScope = routing->find("byScope");
        if (byScope == routing->end() || !byScope->is_object()) {
            result.noRouting.push_back(root);
            continue;
        }
        auto entry = byScope->find(std::string(repositoryKey(scope)));
        if (entry == byScope->end() || !entry->is_object()) {
            result.noRouting.push_back(root);
            continue;
        }
        // row() needs the openrouter provider and a known slug. Anything else, including missing
        // members, is custom routing and is left untouched.
        const auto current = row(tierStringMember(*entry, "provider"), tierStringMember(*entry, "model"));
        if (!current) {
            result.keptCustom.push_back(root);
            continue;
        }
        // If the entry already names this tier, the file is not rewritten and its stamp is not
        // renewed.
        if (*current == tier) {
            result.unchanged.push_back(root);
            continue;
        }
        (*entry)["model"] = chosenSlug;
        // Only the last-work scope also updates routing.default, and only when that default names
        // a tier too; a custom default stays.
        if (scope == SettingsEngineScope::lastWork) {
            auto fallback = routing->find("default");
            if (fallback != routing->end() && fallback->is_object() &&
                row(tierStringMember(*fallback, "provider"), tierStringMember(*fallback, "model"))) {
                (*fallback)["model"] = chosenSlug;
            }
        }
        file["_written_by"] = "vantorel-desktop";
        file["_written_at"] = InternetDateTime::utcSeconds(clock.now());
        std::string text;
        // nlohmann's dump throws on a string that is not valid UTF-8. Such a file is refused
        // rather than written.
        try {
            text = file.dump(2) + "\n";
        } catch (const json::exception&) {
            result.refused.push_back({root, l10n.t("qev.review.itCouldNotBeRead")});
            continue;
        }
        // Keeps only the permission bits of the existing config, dropping the file-type bits.
        const mode_t mode = configStat.st_mode & 0777;
        auto written = OnboardingFileIO::replaceAtomically(text, kTierConfigName, folder->get(), mode);
        if (!written) {
            result.refused.push_back({root, PrivateWriteReason::of(written.error())});
            continue;
        }
        result.written.push_back(root);
    }
    return result;
}

}  // namespace qevkit::SettingsEngine
