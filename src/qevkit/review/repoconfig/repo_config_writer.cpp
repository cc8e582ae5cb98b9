/*
 * Merges the desktop's review settings into each watch root's .qev/config.json and then brings its
 * DISABLED stamp in line. For each root it skips a missing root, refuses a .qev that is a link,
 * creates .qev if it is absent, opens it without following links, and checks whether config.json
 * may be rewritten. It merges only the desktop-owned keys into the existing object and writes the
 * file only if it changed apart from the write stamps. Refused repositories are collected in a
 * ConfigWriteIncomplete, while an outright failure returns at once without saveConfig. After every
 * root is done, saveConfig runs and the result is success or incomplete.
 */
#include "qevkit/review/repoconfig/repo_config_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/icu_pattern.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/files/umask_modes.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/repoconfig/disabled_stamp.h"

namespace qevkit::QevService {

namespace {

using nlohmann::json;

constexpr const char* kConfigName = "config.json";

// The review worker accepts // comment lines; plain JSON does not.
bool hasCommentLines(std::string_view bytes) {
    // In multiline mode any line whose first non-space characters are // matches. A pattern error
    // counts as having no comment lines.
    static const IcuPattern commentLine("(?m)^\\s*//");
    return commentLine.foundIn(bytes).value_or(false);
}

// `parent[key]` as an object, a new one when it is missing or anything else.
json objectAt(const json& parent, const char* key) {
    const auto it = parent.find(key);
    return it != parent.end() && it->is_object() ? *it : json::object();
}

json routeEntry(const QevConfig& config, const std::string& model, const char* effort) {
    return json{{"provider", config.providerDefault}, {"model", model}, {"effort", effort}};
}

// Compact and key-sorted, without the write stamps; none when the content
// cannot be serialised.
std::optional<std::string> comparable(json content) {
    content.erase("_written_at");
    content.erase("_written_by");
    try {
        return content.dump();
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

std::string systemMessage(int error) { return std::strerror(error); }

std::unexpected<ConfigWriteError> failure(std::string path, std::string reason) {
    ConfigWriteError error;
    error.kind = ConfigWriteError::Kind::failed;
    error.path = std::move(path);
    error.reason = std::move(reason);
    return std::unexpected(std::move(error));
}

void mergeSettings(json& base, const QevConfig& config, RoutingWrite routingWrite, RoutingWrite enabledWrite,
                   std::optional<AppLocale> readerLanguage, const QevReaderLexicon* readerTable,
                   const std::string& writtenAt) {
    // A repository switched off by hand stays off while the desktop is on.
    if (!(enabledWrite == RoutingWrite::preserveExisting && base.contains("enabled") && config.enabled))
        base["enabled"] = config.enabled;
    base["_written_by"] = std::string(repoConfigWriterId);
    base["_written_at"] = writtenAt;

    json routing = objectAt(base, "routing");
    // Existing routing is left whole unless it is empty, has neither byScope nor default, or the
    // operator chose it. Other byScope entries survive because byScope starts from the existing
    // one.
    if (routing.empty() || (!routing.contains("byScope") && !routing.contains("default")) ||
        routingWrite == RoutingWrite::operatorChoice) {
        json byScope = objectAt(routing, "byScope");
        // Research mode raises last-work and the default route to high effort.
        const char* workEffort = config.researchMode ? "high" : "medium";
        byScope["last-work"] = routeEntry(config, config.modelLastWork, workEffort);
        byScope["last-commit"] = routeEntry(config, config.modelLastCommit, "high");
        byScope["last-wave"] = routeEntry(config, config.modelLastWave, "high");
        routing["byScope"] = std::move(byScope);
        routing["default"] = routeEntry(config, config.modelLastWork, workEffort);
        base["routing"] = std::move(routing);
    }

    json providers = objectAt(base, "providers");
    json openrouter = objectAt(providers, "openrouter");
    // apiKeyEnv is always replaced by the configured name followed by OPENAI_COMPATIBLE_API_KEY;
    // other provider keys are kept.
    openrouter["apiKeyEnv"] = json::array({config.openRouterKeyEnv, "OPENAI_COMPATIBLE_API_KEY"});
    json ollama = objectAt(providers, "ollama");
    ollama["baseUrl"] = config.ollamaBaseUrl;
    providers["openrouter"] = std::move(openrouter);
    providers["ollama"] = std::move(ollama);
    base["providers"] = std::move(providers);

    json scopes = objectAt(base, "scopes");
    auto current = [&](const char* key) -> const json* {
        const auto it = scopes.find(key);
        return it == scopes.end() ? nullptr : &*it;
    };
    // last-work gets only everyNStops and last-commit gets the configured counters. last-wave has
    // everyNCommits of at least 1 and minMinutes of at least 30, or 0 in research mode. Example:
    // everyNCommits 0 and minMinutes 10 give last-wave 1 and 30.
    json lastWork =
        mergeScope(current("last-work"), config.scopeLastWork, config.everyNStops, std::nullopt, std::nullopt);
    json lastCommit = mergeScope(current("last-commit"), config.scopeLastCommit, std::nullopt, config.everyNCommits,
                                 config.minMinutesBetweenCommits);
    json lastWave = mergeScope(current("last-wave"), config.scopeLastWave, std::nullopt,
                               std::max<std::int64_t>(config.everyNCommits, 1),
                               config.researchMode ? 0 : std::max<std::int64_t>(config.minMinutesBetweenCommits, 30));
    scopes["last-work"] = std::move(lastWork);
    scopes["last-commit"] = std::move(lastCommit);
    scopes["last-wave"] = std::move(lastWave);
    base["scopes"] = std::move(scopes);

    json notify = objectAt(base, "notify");
    json sessionInject = objectAt(notify, "sessionInject");
    sessionInject["enabled"] = config.sessionInjectEnabled;
    sessionInject["minSeverity"] = config.notifyMinSeverity;
    json desktop = objectAt(notify, "desktop");
    desktop["enabled"] = config.desktopNotifications;
    desktop["minSeverity"] = config.notifyMinSeverity;
    // includeClean and each shared domain flag count as true when unset.
    desktop["includeClean"] = config.notifyIncludeClean.value_or(true);
    json domains = objectAt(notify, "domains");
    for (const auto& domain : QevConfig::sharedDomainKeyPaths)
        domains[domain.key] = (config.*domain.field).value_or(true);
    notify["sessionInject"] = std::move(sessionInject);
    notify["desktop"] = std::move(desktop);
    notify["domains"] = std::move(domains);
    base["notify"] = std::move(notify);

    // No language leaves readerLanguage untouched. English or a language the lexicon lacks removes
    // the key.
    if (readerLanguage) {
        if (auto code = readerLanguageValue(readerLanguage, readerTable))
            base["readerLanguage"] = *code;
        else
            base.erase("readerLanguage");
    }
}

// The link is skipped before the stamp step, so with review off a localised sentence is added,
// because no stamp could be written there.
std::string linkRefusal(const std::string& qevDir, bool reviewOn) {
    std::string reason = "Vantorel won't write into " + qevDir + " — it is a link, " +
                         "and links are never followed, so nothing was written there.";
    if (!reviewOn) reason += L10n::shared().t("qev.review.reviewWasNotTurnedOff");
    return reason;
}

}  // namespace

std::string ConfigWriteError::errorDescription() const {
    if (kind == Kind::incomplete) return incomplete.errorDescription();
    return path + ": " + reason;
}

// existed is reset first, so a missing file (ENOENT) means it may be written fresh with existed
// false. Any other stat failure or a link refuses the rewrite.
std::optional<std::string> configRewriteRefusalIn(int folderFd, const std::string& name, json& into, bool& existed) {
    existed = false;
    auto& l10n = L10n::shared();
    struct stat st {};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return l10n.t("qev.review.itCouldNotBeRead");
    }
    if (S_ISLNK(st.st_mode)) return l10n.t("qev.review.itIsALinkAnd");
    existed = true;
    const auto read = QevSafeRead::regularFileOutcomeInFolder(folderFd, name, kRepoConfigFileByteCap);
    // The read goes through the file-size cap; any outcome other than data refuses the rewrite.
    if (!read.isData()) return l10n.t("qev.review.itCouldNotBeRead");
    json parsed = BoundedJson::parse(read.bytes);
    // Only a parsed JSON object is taken. A parse failure, an array or a scalar is refused, and
    // comment lines get their own reason because the worker accepts them.
    if (!parsed.is_discarded() && parsed.is_object()) {
        into = std::move(parsed);
        return std::nullopt;
    }
    if (hasCommentLines(read.bytes)) return l10n.t("qev.review.itHasCommentLinesWhich");
    return l10n.t("qev.review.itIsNotAJson");
}

// A missing folder counts as a missing file: nothing refuses the write.
std::optional<std::string> configRewriteRefusal(const std::string& path, json& into) {
    const auto [folder, name] = LexicalPath::folderAndName(path);
    UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd) {
        if (errno == ENOENT) return std::nullopt;
        return L10n::shared().t("qev.review.itCouldNotBeRead");
    }
    bool existed = false;
    return configRewriteRefusalIn(folderFd.get(), name, into, existed);
}

// Keys of the block other than those given stay as they were. A counter that is none leaves the
// file's value alone, and "on" is filled in only when absent.
json mergeScope(const json* current, bool enabled, std::optional<std::int64_t> everyNStops,
                std::optional<std::int64_t> everyNCommits, std::optional<std::int64_t> minMinutes) {
    json scope = current && current->is_object() ? *current : json::object();
    scope["enabled"] = enabled;
    if (everyNStops) scope["everyNStops"] = *everyNStops;
    if (everyNCommits) scope["everyNCommits"] = *everyNCommits;
    if (minMinutes) scope["minMinutes"] = *minMinutes;
    if (!scope.contains("on")) scope["on"] = json::array({"SubagentStop", "Stop"});
    return scope;
}

// A null table gives no code.
std::optional<std::string> readerLanguageValue(std::optional<AppLocale> language, const QevReaderLexicon* table) {
    if (!language || *language == AppLocale::en || !table || !table->supports(*language)) return std::nullopt;
    return std::string(rawValue(*language));
}

std::expected<void, ConfigWriteError> writeConfigToDisk(const QevConfig& config, RoutingWrite routing,
                                                        RoutingWrite enabled, std::optional<AppLocale> readerLanguage,
                                                        const QevReaderLexicon* readerTable,
                                                        const ConfigWriteContext& context) {
    ConfigWriteIncomplete outcome;
    for (const auto& root : config.watchRoots) {
        struct stat rootStat {};
        // An empty or missing root is skipped silently: it is not counted, reported or stamped.
        if (root.empty() || ::stat(root.c_str(), &rootStat) != 0) continue;

        const std::string qevDir = root + "/.qev";
        struct stat qevStat {};
        // lstat is used so that a link at .qev is seen as a link; the continue also skips the
        // stamp for that root.
        const bool qevPresent = ::lstat(qevDir.c_str(), &qevStat) == 0;
        if (qevPresent && S_ISLNK(qevStat.st_mode)) {
            outcome.refusedLinks.push_back({root, linkRefusal(qevDir, config.enabled)});
            continue;
        }
        if (!qevPresent) {
            UniqueFd rootFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!rootFd) return failure(root, systemMessage(errno));
            // The umask shapes the folder as it would any folder of the user's.
            if (::mkdirat(rootFd.get(), ".qev", 0777) != 0 && errno != EEXIST)
                return failure(qevDir, systemMessage(errno));
        }
        // Walked below the root, never through a link met on the way.
        auto qevFd = OnboardingFileIO::openFolder(qevDir, root, false);
        if (!qevFd) return failure(qevDir, PrivateWriteReason::of(qevFd.error()));

        json base = json::object();
        bool existed = false;
        // A refused file is reported and left alone, but the stamp step below still runs for that
        // root.
        if (auto refusal = configRewriteRefusalIn(qevFd->get(), kConfigName, base, existed)) {
            outcome.notRewritten.push_back({root, *refusal});
        } else {
            // The prior content is copied before the merge, which edits base in place.
            const std::optional<json> prior = existed ? std::optional<json>(base) : std::nullopt;
            mergeSettings(base, config, routing, enabled, readerLanguage, readerTable,
                          InternetDateTime::utcSeconds(context.clock.now()));
            // When only _written_at or _written_by would change, nothing is written and the file's
            // stamps stay old, yet the root still counts as written.
            bool unchanged = false;
            if (prior) {
                const auto before = comparable(*prior);
                const auto after = comparable(base);
                unchanged = before && after && *before == *after;
            }
            if (!unchanged) {
                std::string text;
                try {
                    // dump throws on invalid UTF-8, which is reported as EILSEQ.
                    text = base.dump(2) + "\n";
                } catch (const json::exception&) {
                    return failure(qevDir + "/" + kConfigName, systemMessage(EILSEQ));
                }
                mode_t mode = UmaskModes::newFile();
                struct stat fileStat {};
                // An existing file keeps its permission bits; a new one uses the umask default.
                if (existed && ::fstatat(qevFd->get(), kConfigName, &fileStat, AT_SYMLINK_NOFOLLOW) == 0)
                    mode = fileStat.st_mode & 0777;  // the repository's own choice stays
                auto written = OnboardingFileIO::replaceAtomically(text, kConfigName, qevFd->get(), mode);
                if (!written) return failure(qevDir + "/" + kConfigName, PrivateWriteReason::of(written.error()));
            }
            ++outcome.written;
        }

        auto stamped = applyDisabledStamp(qevFd->get(), qevDir, root, config, enabled, context.clock, outcome.staysOff);
        if (!stamped)
            return failure(qevDir + "/" + std::string(disabledStampName), PrivateWriteReason::of(stamped.error()));
    }

    // saveConfig is reached only when no root failed outright, and it runs even when some roots
    // were left as they were.
    if (context.saveConfig) context.saveConfig(config);
    if (outcome.isComplete()) return {};
    ConfigWriteError error;
    error.kind = ConfigWriteError::Kind::incomplete;
    error.incomplete = std::move(outcome);
    return std::unexpected(std::move(error));
}

}  // namespace qevkit::QevService
