#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/l10n/app_locale.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/repoconfig/config_write_incomplete.h"
#include "qevkit/review/repoconfig/routing_write.h"

namespace qevkit {

struct QevReaderLexicon;

namespace QevService {

// Stamped into every repository file the desktop writes.
inline constexpr std::string_view repoConfigWriterId = "vantorel-desktop";
// A repository's config.json is a few lines; past this it is left alone.
inline constexpr std::size_t kRepoConfigFileByteCap = 1024 * 1024;

// Why a write stopped, or which repositories it could not bring in line.
struct ConfigWriteError {
    enum class Kind {
        incomplete,  // every root was visited and the configuration saved; some were left as they were
        failed,      // a step failed outright: later roots untouched, the configuration not saved
    };
    Kind kind = Kind::failed;
    ConfigWriteIncomplete incomplete;  // for incomplete
    std::string path;                  // for failed: what could not be made or written
    std::string reason;                // for failed: the system's message

    bool operator==(const ConfigWriteError&) const = default;
    std::string errorDescription() const;
};

struct ConfigWriteContext {
    const Clock& clock;
    // Stores the application-side configuration once every root was handled.
    std::function<void(const QevConfig&)> saveConfig;
};

// Merges the desktop's review settings into <root>/.qev/config.json of every
// configured watch root, changing only the keys the desktop owns, then
// applies the kill-switch stamp there. A .qev that is a link is never
// written into; a config.json that is a link, unreadable, not a JSON object
// or carries comment lines is never rewritten. Files are replaced
// atomically and the folders below each root are walked without following
// links. `readerTable` may be null.
std::expected<void, ConfigWriteError> writeConfigToDisk(const QevConfig& config, RoutingWrite routing,
                                                        RoutingWrite enabled, std::optional<AppLocale> readerLanguage,
                                                        const QevReaderLexicon* readerTable,
                                                        const ConfigWriteContext& context);

// Nothing when the file at `path` may be rewritten (its object is put into
// `into` when it exists), else the localised reason why not.
std::optional<std::string> configRewriteRefusal(const std::string& path, nlohmann::json& into);
// The same for `name` in an open folder; `existed` tells whether a file was there.
std::optional<std::string> configRewriteRefusalIn(int folderFd, const std::string& name, nlohmann::json& into,
                                                  bool& existed);

// One scope block with `enabled` and the given counters set, the rest of
// the block kept, and the default trigger list when it has none.
nlohmann::json mergeScope(const nlohmann::json* current, bool enabled, std::optional<std::int64_t> everyNStops,
                          std::optional<std::int64_t> everyNCommits, std::optional<std::int64_t> minMinutes);

// The code to write as `readerLanguage`: only for a language other than
// English that the lexicon holds.
std::optional<std::string> readerLanguageValue(std::optional<AppLocale> language, const QevReaderLexicon* table);

}  // namespace QevService

}  // namespace qevkit
