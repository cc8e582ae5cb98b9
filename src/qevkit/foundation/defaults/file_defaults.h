#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/defaults.h"

namespace qevkit {

// The user defaults kept in one JSON object file (AppPaths::defaultsFile).
// The file is read once, on construction; every change rewrites the whole
// object privately and atomically, pretty-printed with sorted keys. A file
// that cannot be read or parsed is renamed aside to
// "<name>.unreadable-<UTC time>" (never overwritten or deleted) and the store
// starts empty. When even that fails, the store lives in memory only, so the
// unreadable file is never replaced.
class FileDefaults final : public Defaults {
public:
    static constexpr std::size_t kMaxFileBytes = 8 * 1024 * 1024;

    FileDefaults(std::string path, const Clock& clock);

    std::optional<nlohmann::json> value(const std::string& key) const override;
    void set(const std::string& key, const nlohmann::json& value) override;
    void remove(const std::string& key) override;

    // Where an unreadable file was put aside at load, when one was.
    std::optional<std::string> setAsidePath() const { return setAsidePath_; }

private:
    void load(const Clock& clock);
    void persist();

    const std::string path_;
    std::optional<std::string> setAsidePath_;
    bool fileIsOurs_ = true;

    mutable std::mutex mutex_;  // guards values_ only, never held over file access
    std::map<std::string, nlohmann::json> values_;
    std::mutex writeMutex_;        // keeps writes in order, each with the latest values
    std::string lastWriteReason_;  // under writeMutex_
};

}  // namespace qevkit
