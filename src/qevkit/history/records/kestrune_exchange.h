#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qevkit::history {

// One exchange of the session-history archive. `branch` is "-" when the
// tool named none.
struct KestruneExchange {
    std::string id;  // stable: see assignStableIds
    std::string ts;  // as the tool wrote it
    std::string project;
    std::string branch;
    std::string role;
    std::string body;
    bool operator==(const KestruneExchange&) const = default;

    // One row as the plain answer gives it, before it has an identity.
    struct Raw {
        std::string ts;
        std::string project;
        std::string branch;
        std::string role;
        std::string body;
    };

    // djb2 over "ts|project|branch|role|<first 80 characters of body>", in
    // lower-case hexadecimal.
    static std::string contentDigest(const Raw& row);
    // The rows in order, each with its digest as id; the second row of the
    // same digest gets "-2" appended, the third "-3", and so on.
    static std::vector<KestruneExchange> assignStableIds(std::vector<Raw> rows);
};

// One project the archive knows.
struct KestruneProject {
    std::string name;
    std::int64_t count = 0;  // its exchanges
    std::string lastTs;      // empty when the tool gave none
    bool operator==(const KestruneProject&) const = default;
};

// The archive's statistics.
struct KestruneStats {
    std::int64_t exchanges = 0;
    std::int64_t redactions = 0;
    std::int64_t sessions = 0;
    std::int64_t summaries = 0;
    std::int64_t projects = 0;
    std::optional<std::int64_t> inputs;
    std::optional<std::int64_t> inputRedactions;
    std::optional<std::int64_t> journeys;
    std::optional<std::int64_t> schemaVersion;
    bool operator==(const KestruneStats&) const = default;
};

}  // namespace qevkit::history
