#pragma once
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/notifications/queue/notify_item.h"

namespace qevkit::QevNotifyQueue {

// The review worker's queue below the support folder: one JSON drop per file,
// handled in file-name order; "corrupt" holds drops that never parsed and
// "missed" drops that were settled without ever being shown. Nothing here
// throws: failures give empty results, none or false.
struct Folders {
    std::string queue;
    std::string corrupt;
    std::string missed;
    static Folders in(const std::string& supportFolder);
};

// Drop files are small; anything larger is unreadable.
inline constexpr std::size_t kMaxDropBytes = 1 << 20;
// An unreadable drop is quarantined only once its time is this far from now,
// so a file the worker is still writing is left alone.
inline constexpr std::chrono::seconds kQuarantineAge{120};

inline constexpr int kMaxFiles = 40;
inline constexpr std::chrono::seconds kMaxAge{21'600};          // below high or partial
inline constexpr std::chrono::seconds kGuardedMaxAge{604'800};  // everything else

// Creates the queue folder with its parents; its path.
std::string ensureQueueDirectory(const std::string& supportFolder);

// Every readable drop in the queue, sorted by file name; unreadable drops old
// enough go to "corrupt".
std::vector<Item> listPending(const std::string& supportFolder, TimePoint now, const LinkNormalizer& normalizer = {});

// The analysis domain of one drop file ("payload.domain", else "domain").
std::optional<std::string> readDomain(const std::string& path);

// The severity of a parsed drop: the first non-empty of "max_severity",
// "severity_max", "severity"; else the first ranked word of the title.
std::optional<std::string> severity(const nlohmann::json& object, std::string_view title);
// The title's words: upper case, split at every character that is no letter.
std::vector<std::string> titleWords(std::string_view title);

// Moves `file` into `folder` under its own name or "<name>~N.json" (N up to
// 31), never replacing a file there.
bool moveNoClobber(const std::string& file, const std::string& folder);

// Finishes a handled drop: deleted when shown or below high, otherwise moved
// to "missed".
bool settle(const Item& item, bool bannered, const std::string& supportFolder);

// Ages the queue (below high or partial after `maxAge`, others after
// `guardedMaxAge`), then caps it at `maxFiles`, settling without a banner;
// the number settled.
int prune(const std::string& supportFolder, TimePoint now, int maxFiles, std::chrono::seconds maxAge,
          std::chrono::seconds guardedMaxAge, const LinkNormalizer& normalizer = {});

std::set<std::string> missedDropNames(const std::string& supportFolder);
std::vector<Item> missedDrops(const std::string& supportFolder, const std::set<std::string>& names,
                              const LinkNormalizer& normalizer = {});
std::vector<Item> missedDrops(const std::string& supportFolder, const LinkNormalizer& normalizer = {});

}  // namespace qevkit::QevNotifyQueue
