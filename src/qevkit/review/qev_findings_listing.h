#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qevkit/discovery/project_discovery.h"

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
    static bool isRecordFileName(std::string_view name);

    const Value& value() const { return value_; }
    // The record paths, or nothing when the listing is any other case.
    const std::vector<std::string>* records() const;
    // Paths for records, 0 for no store, nothing when not measured.
    std::optional<std::int64_t> recordCount() const;
    // Why the store was not read ("not read — ~/p/.qev is a link, ..."),
    // with the home folder written as "~"; nothing for the other cases.
    std::optional<std::string> words(const std::string& home) const;

    bool operator==(const QevFindingsListing&) const = default;

private:
    Value value_;
};

}  // namespace qevkit
