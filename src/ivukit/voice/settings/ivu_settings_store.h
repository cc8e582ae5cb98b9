#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "ivukit/voice/settings/ivu_settings.h"

namespace ivukit {

// settings.json in the assistant folder: read through the safe read (256
// KiB), written privately and atomically. An unreadable file gives the
// defaults in memory; its holder does not save over it until a later load
// reads it again.
class IvuSettingsStore {
public:
    enum class Outcome { fresh, loaded, unreadable };
    struct Signature {
        std::int64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t seconds = 0;
        std::int64_t nanoseconds = 0;
        bool operator==(const Signature&) const = default;
    };
    static constexpr std::size_t kMaxBytes = 262144;

    explicit IvuSettingsStore(std::string directory) : file_(std::move(directory) + "/settings.json") {}
    // $XDG_DATA_HOME/Vantorel/ivu, from the support folder.
    static std::string defaultDirectory(const std::string& supportFolder) { return supportFolder + "/ivu"; }

    const std::string& fileName() const { return file_; }
    std::pair<IvuSettings, Outcome> load() const;
    // An error text when the file could not be written.
    std::optional<std::string> save(const IvuSettings& settings) const;
    std::optional<Signature> signature() const;

private:
    std::string file_;
};

}  // namespace ivukit
