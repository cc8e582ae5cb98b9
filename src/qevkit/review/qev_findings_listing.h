#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qevkit {

// The one listing of a watch root's finding records (<root>/.qev/findings/
// qev_*.json): the sorted record paths, or why nothing was read. Reads no
// record contents and never follows a link.
class QevFindingsListing {
public:
    // The two file-system probes the listing uses.
    struct Probe {
        enum class Kind { directory, symlink, other, missing, unreadable };
        // A folder's entry names; empty when it cannot be listed.
        std::function<std::vector<std::string>(const std::string& folder)> list;
        // The kind of one path by lstat, never following a link.
        std::function<Kind(const std::string& path)> kind;

        static const Probe& live();
    };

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

    static QevFindingsListing read(const std::string& root, const Probe& probe = Probe::live());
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
