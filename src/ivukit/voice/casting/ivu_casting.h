#pragma once
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ivukit/wording/spoken/ivu_persona.h"

namespace ivukit {

// Which voice, at which speed, speaks a persona's lines in a language: the
// shipped casts, overridden per persona and language by the user's
// `casting.json`, which is reread when it changes and never written over
// while it cannot be read. Shared between threads.
class IvuCasting {
public:
    using Table = std::map<std::string, std::map<std::string, IvuCast>>;  // persona → language → cast
    struct Refusal {
        std::string persona;
        std::string locale;
        std::string voice;
        std::string why;
        bool operator==(const Refusal&) const = default;
    };
    struct OverrideRead {
        enum class Kind { read, absent, unreadable };
        Kind kind = Kind::absent;
        Table overrides;  // read
        bool operator==(const OverrideRead&) const = default;
    };
    struct WriteResult {
        enum class Kind { refused, failed, saved, unreadable };
        Kind kind = Kind::saved;
        std::string reason;  // refused, failed
        bool operator==(const WriteResult&) const = default;
    };
    static constexpr std::size_t maxBytes = 262144;

    IvuCasting(Table shipped, Table overrides, std::optional<std::string> overrideFile);
    // The shipped table's casts and `<support folder>/ivu/casting.json`.
    static std::shared_ptr<IvuCasting> live(const std::string& supportFolder);

    std::optional<IvuCast> cast(const std::string& persona, const std::string& locale) const;
    std::optional<IvuCast> overrideRow(const std::string& persona, const std::string& locale) const;
    std::vector<Refusal> refusals() const;
    OverrideRead overrideRead() const;

    // Rereads the file when its modification time changed; true when the
    // held state was replaced.
    bool reloadIfChanged();
    // None removes the override.
    WriteResult write(const std::optional<IvuCast>& cast, const std::string& persona, const std::string& locale);

    static std::optional<std::string> why(const IvuCast& cast, const std::string& locale);
    static std::vector<Refusal> audit(const Table& shipped, const Table& overrides);
    // The read, and whether the file was read but was not a casting table.
    static std::pair<OverrideRead, bool> readDetailed(const std::string& file);
    static WriteResult write(const std::optional<IvuCast>& cast, const std::string& persona, const std::string& locale,
                             const std::string& file);

private:
    mutable std::mutex mutex_;
    const Table shipped_;
    const std::optional<std::string> file_;
    Table overrides_;
    std::optional<std::array<long long, 4>> stamp_;  // the file's time, entry and size when last read
    std::vector<Refusal> refusals_;
    OverrideRead read_;

    bool reload(bool force);
};

namespace IvuCharacter {
enum class SelfReference { neutral };
inline constexpr int traitCount = 7;
inline constexpr SelfReference selfReference = SelfReference::neutral;
}  // namespace IvuCharacter

}  // namespace ivukit
