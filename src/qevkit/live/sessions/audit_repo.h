#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qevkit {

// One path of a repository's recent history and how many recent commits
// changed it. Identity: `path`.
struct FileChange {
    std::string path;  // relative to the repository root, as git lists it
    std::int64_t touches = 1;

    const std::string& identity() const { return path; }
    bool operator==(const FileChange&) const = default;
};

// One commit of the git audit. Identity: `id` (short hash, "|", subject head).
struct AuditCommit {
    std::string id;
    std::string shortHash;
    std::string author;
    std::string relTime;  // git's relative date
    std::string subject;

    bool operator==(const AuditCommit&) const = default;
};

// One repository of the git audit. Identity: `path`.
struct AuditRepo {
    std::string name;                     // last component of path
    std::string path;                     // top-level folder as git reports it
    std::string branch;                   // "-" when git gave none
    std::vector<AuditCommit> commits;     // newest first, at most 15
    std::vector<FileChange> recentFiles;  // most touched first, at most 8

    const std::string& identity() const { return path; }
    bool operator==(const AuditRepo&) const = default;
};

}  // namespace qevkit

template <>
struct std::hash<qevkit::FileChange> {
    std::size_t operator()(const qevkit::FileChange& f) const noexcept;
};
template <>
struct std::hash<qevkit::AuditCommit> {
    std::size_t operator()(const qevkit::AuditCommit& c) const noexcept;
};
template <>
struct std::hash<qevkit::AuditRepo> {
    std::size_t operator()(const qevkit::AuditRepo& r) const noexcept;
};
