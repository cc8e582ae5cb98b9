#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qevkit::history {

// What the tool's installer recorded.
struct KestruneInstallStamp {
    std::optional<std::string> sourceSha;
    std::optional<bool> sourceDirty;
    std::optional<std::string> installedAt;
    std::optional<std::string> sourceRepo;
    bool operator==(const KestruneInstallStamp&) const = default;
};

struct KestruneDriftedFile {
    std::string file;
    std::string status;
    bool operator==(const KestruneDriftedFile&) const = default;
};

// The tool's comparison of its runtime files with the install stamp.
struct KestruneDriftInfo {
    bool inSync = false;
    std::optional<std::vector<KestruneDriftedFile>> driftedFiles;
    std::int64_t driftedCount = 0;
    bool operator==(const KestruneDriftInfo&) const = default;
};

// The answer to "version --json".
struct KestruneVersionResponse {
    std::string command;
    std::optional<std::int64_t> schemaVersion;
    std::optional<KestruneInstallStamp> installStamp;
    bool stampPresent = false;
    std::optional<KestruneDriftInfo> drift;
    std::optional<std::int64_t> runtimeFileCount;
    bool operator==(const KestruneVersionResponse&) const = default;
};

// The installed tool's runtime against its install stamp, as the hub
// publishes it.
struct KestruneRuntimeStatus {
    struct Drifted {
        std::int64_t count = 0;
        bool operator==(const Drifted&) const = default;
    };
    struct Unavailable {
        std::string reason;
        bool operator==(const Unavailable&) const = default;
    };
    struct InSync {
        bool operator==(const InSync&) const = default;
    };
    struct NoStamp {
        bool operator==(const NoStamp&) const = default;
    };
    using SyncState = std::variant<Drifted, Unavailable, InSync, NoStamp>;

    SyncState state = NoStamp{};
    std::optional<std::int64_t> schemaVersion;
    std::optional<std::string> sourceSha;
    std::optional<std::string> installedAt;
    bool operator==(const KestruneRuntimeStatus&) const = default;

    // In sync is claimed only when the check compared at least one file.
    static KestruneRuntimeStatus from(const KestruneVersionResponse& response);
    static KestruneRuntimeStatus unavailable(std::string reason);
    // The one-line summary in the user's language.
    std::string summaryText() const;
};

}  // namespace qevkit::history
