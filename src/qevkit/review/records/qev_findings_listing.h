#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qevkit/foundation/discovery/project_discovery.h"

namespace qevkit {

// The one listing of a watch root's finding records (<root>/.qev/findings/
// qev_*.json): the sorted record paths, or why nothing was read. Reads no
// record contents and never follows a link.
class QevFindingsListing {
public:
    struct Records {
        std::vector<std::string> paths;
        bool operator==(const Records&) const = default;
    };
    struct RefusedSymlink {
        std::string path;
        bool operator==(const RefusedSymlink&) const = default;
    };
    struct Unreadable {
        std::string path;
        bool operator==(const Unreadable&) const = default;
    };
    struct NoStore {
        bool operator==(const NoStore&) const = default;
    };
    using Value = std::variant<Records, RefusedSymlink, Unreadable, NoStore>;

    explicit QevFindingsListing(Value value) : value_(std::move(value)) {}

    // Plain concatenation: a root with a trailing "/" gives "//" in paths.
    static QevFindingsListing read(const std::string& root, const ProjectDiscovery& discovery);
    // Over the live file system.
    static QevFindingsListing read(const std::string& root);
    // Over the live file system, handing `seen` the lstat of each listed
    // record, in listing order: the stat that decides a file is listed is
    // the one its reader stamps it with.
    using SeenRecord = std::function<void(const struct stat&)>;
    static QevFindingsListing read(const std::string& root, const SeenRecord& seen);
    static bool isRecordFileName(std::string_view name);

    const Value& value() const { return value_; }
    // The record paths, or nothing when the listing is any other case.
    const std::vector<std::string>* records() const;
    // The record paths moved out of the listing, or nothing as above.
    std::optional<std::vector<std::string>> takeRecords() &&;
    // Paths for records, 0 for no store, nothing when not measured.
    std::optional<std::int64_t> recordCount() const;
    // Why the store was not read ("not read — ~/p/.qev is a link, ..."),
    // with the home folder written as "~"; nothing for the other cases.
    std::optional<std::string> words(const std::string& home) const;

    bool operator==(const QevFindingsListing&) const = default;

private:
    // Why the store or its findings folder cannot be listed, if it cannot.
    static std::optional<QevFindingsListing> refusal(const std::string& store, const std::string& folder,
                                                     const ProjectDiscovery& probe);

    Value value_;
};

}  // namespace qevkit
