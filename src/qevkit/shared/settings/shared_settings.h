#pragma once
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/files/unique_fd.h"
#include "qevkit/providers/catalog/zephra_ai_pick.h"
#include "qevkit/shared/settings/shared_settings_values.h"

namespace qevkit {

// `shared-settings.json` in the support folder: the settings this
// application, its sibling tools and the review worker share. Nothing is
// kept in memory: every read goes to the disk, and every write reads the
// file, lays the new values over what it found (unknown members stay),
// stamps version, writer and time, and replaces the file atomically. A file
// that cannot be read or holds one value that cannot be trusted is reported
// with a localised reason and never overwritten.
//
// Our writers, in this process or any other, take an exclusive lock on
// `shared-settings.json.lock` beside the file and read it afresh under the
// lock, so concurrent merges of different values all land. A writer that
// takes no lock (an older sibling tool, the user's editor) can still replace
// the file between our read and our rename: one of the two changes is then
// lost, though the file stays whole, since every write is an atomic rename.
class SharedSettings {
public:
    using Values = SharedSettingsValues;

    static constexpr int version = 1;
    static constexpr std::size_t maxBytes = 1'048'576;
    static constexpr double heartbeatMin = 1;
    static constexpr double heartbeatMax = 3600;
    static constexpr const char* fileName = "shared-settings.json";
    static const std::set<std::string>& severities();  // HIGH, MED, LOW

    struct Reading {
        enum class Kind { unreadable, values, absent };
        Kind kind = Kind::absent;
        std::string reason;  // for unreadable: the localised reason
        Values values;       // for values

        static Reading unreadable(std::string why) { return {Kind::unreadable, std::move(why), {}}; }
        static Reading ofValues(Values v) { return {Kind::values, {}, std::move(v)}; }
        static Reading absent() { return {}; }
        bool operator==(const Reading&) const = default;
    };

    struct WriteError {
        enum class Kind {
            refusedUnreadable,  // the file reads as unreadable; text is its reason; nothing written
            io,                 // could not be serialised or written, or would not read back
            refusedName,        // text is the localisation key of the refusal; nothing written
        };
        Kind kind;
        std::string text;
        bool operator==(const WriteError&) const = default;
    };
    using WriteResult = std::expected<void, WriteError>;

    // `clock` gives the time the setters stamp.
    explicit SharedSettings(std::string path, std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());
    static SharedSettings inSupportFolder(const std::string& supportFolder,
                                          std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());

    const std::string& path() const { return path_; }

    // Reading.
    Reading read() const;
    std::optional<Values> load() const;
    // How every reader turns the file's object into values: always `values`
    // or `unreadable`.
    static Reading values(const nlohmann::json& object);
    // "Ivu" unless an acceptable name is stored.
    std::string ivuName() const;
    std::optional<std::string> ivuNamePronunciation() const;
    IvuResponseLength ivuResponseLength() const;
    struct EnginePicks {
        ZephraAIPickState reviews;
        ZephraAIPickState ivu;
        bool operator==(const EnginePicks&) const = default;
    };
    EnginePicks zephraai() const;

    // Writing. `merge` is the one write; the others build values and call it.
    WriteResult merge(const Values& values, const std::string& writtenBy, TimePoint now) const;
    // Moves in only what the file does not hold yet; gives the names of the
    // fields moved (empty, and nothing written, when there were none).
    std::expected<std::vector<std::string>, WriteError> migrate(const Values& legacy, const std::string& writtenBy,
                                                                TimePoint now) const;
    WriteResult setIvuResponseLength(IvuResponseLength length, const std::string& writtenBy) const;
    // An empty or blank pronunciation removes the stored one; none leaves it.
    WriteResult setIvuName(const std::string& name, const std::optional<std::string>& pronunciation,
                           const std::string& writtenBy) const;
    WriteResult setZephraAIIvu(const ZephraAIPick& pick, const std::string& writtenBy) const;
    // A plain model id also becomes the model of all three review scopes.
    WriteResult setZephraAIReviews(const ZephraAIPick& pick, const std::optional<std::string>& model,
                                   const std::string& writtenBy) const;

    // The object with the values that are set laid over it; nothing is
    // removed but the pronunciation on request.
    static nlohmann::json applying(const Values& values, nlohmann::json object);

private:
    struct Raw {
        enum class Kind { absent, unreadable, object };
        Kind kind = Kind::absent;
        std::string reason;
        nlohmann::json object;
    };
    Raw object() const;
    WriteResult write(nlohmann::json object, const std::string& writtenBy, TimePoint now) const;
    // `merge` for a caller that holds the lock.
    WriteResult mergeLocked(const Values& values, const std::string& writtenBy, TimePoint now) const;
    std::expected<UniqueFd, WriteError> lock() const;

    std::string path_;
    std::shared_ptr<const Clock> clock_;
};

}  // namespace qevkit
