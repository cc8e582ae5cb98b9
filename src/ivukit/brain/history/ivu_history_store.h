#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ivukit/wording/spoken/ivu_unavailable.h"

namespace ivukit {

// One finished turn as the history file keeps it. `at` is seconds since
// 2001-01-01 00:00:00 UTC.
struct IvuStoredTurn {
    std::string key;
    double at = 0;
    std::string role;  // "you" or "ivu"
    std::vector<std::string> lines;
    int droppedCount = 0;
    std::vector<std::string> record;
    std::optional<std::string> unavailable;
    bool operator==(const IvuStoredTurn&) const = default;
};

// How a clear of the history is told to the assistant's other processes, and
// heard from them. The application's goes over the session bus; without one
// the local clear still works and nobody else hears of it.
class IvuHistoryClears {
public:
    virtual ~IvuHistoryClears() = default;
    virtual void postCleared() = 0;
    // Calls `heard` on the GUI thread for every clear another process
    // announces, until the returned token is dropped.
    virtual std::shared_ptr<void> observeClears(std::function<void()> heard) = 0;
};

// The assistant's conversation as one JSON file in its folder: the newest
// 200 turns within 1 MiB, merged by key with what other processes saved. A
// file it cannot read is never written over; only a clear removes it.
class IvuHistoryStore {
public:
    static constexpr std::size_t turnCap = 200;
    static constexpr std::size_t byteCap = 1'048'576;
    static constexpr std::string_view format = "ivu.history/1";
    static constexpr std::string_view fileName = "history.json";

    struct Load {
        enum class Kind { restored, none, unreadable };
        Kind kind = Kind::none;
        std::vector<IvuStoredTurn> turns;  // restored: oldest first
        bool operator==(const Load&) const = default;
    };
    struct SaveError {
        enum class Kind { io, unreadableOnDisk };
        Kind kind = Kind::io;
        std::string reason;
        bool operator==(const SaveError&) const = default;
    };

    IvuHistoryStore(std::string directory, std::function<void()> announceClear);

    const std::string& path() const { return path_; }
    Load load() const;
    std::expected<void, SaveError> save(const std::vector<IvuStoredTurn>& turns) const;
    std::expected<void, SaveError> remove() const;
    // Removes the file, then tells the other processes; a failed removal
    // announces nothing.
    std::expected<void, SaveError> clearEverywhere() const;
    // Whether anything is at the path, a link included.
    bool exists() const;

    // The turns of a history file in file order; none when the bytes are not one.
    static std::optional<std::vector<IvuStoredTurn>> decode(std::string_view bytes);
    // Compact, sorted keys, the solidus escaped.
    static std::string encode(const std::vector<IvuStoredTurn>& turns);
    static std::optional<std::string> spell(const std::optional<IvuUnavailable>& reason);
    static std::optional<IvuUnavailable> unavailable(const std::optional<std::string>& spelled);

private:
    std::string path_;
    std::function<void()> announceClear_;
};

}  // namespace ivukit
