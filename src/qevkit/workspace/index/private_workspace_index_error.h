/*
 * Defines the error value used by the private workspace index. The static factories fix which of
 * the path and message fields each kind carries, and the private constructor leaves them as the
 * only way to build one. Equality compares kind, path and message together.
 */
#pragma once
#include <string>

namespace qevkit {

// Every failure of the private workspace index; `description()` is the
// message the workspace shows.
class PrivateWorkspaceIndexError {
public:
    enum class Kind {
        rootUnavailable,
        invalidArtifactRoot,
        databaseUnavailable,
        sqlite,
        invalidBudget,
        invalidSearchLimit
    };

    static PrivateWorkspaceIndexError rootUnavailable(std::string path) {
        return {Kind::rootUnavailable, std::move(path), {}};
    }
    static PrivateWorkspaceIndexError invalidArtifactRoot(std::string text) {
        return {Kind::invalidArtifactRoot, {}, std::move(text)};
    }
    static PrivateWorkspaceIndexError databaseUnavailable(std::string path, std::string message) {
        return {Kind::databaseUnavailable, std::move(path), std::move(message)};
    }
    static PrivateWorkspaceIndexError sqlite(std::string message) { return {Kind::sqlite, {}, std::move(message)}; }
    static PrivateWorkspaceIndexError invalidBudget() { return {Kind::invalidBudget, {}, {}}; }
    static PrivateWorkspaceIndexError invalidSearchLimit() { return {Kind::invalidSearchLimit, {}, {}}; }

    Kind kind() const { return kind_; }
    // Empty for every kind except rootUnavailable and databaseUnavailable.
    const std::string& path() const { return path_; }
    const std::string& message() const { return message_; }
    std::string description() const;
    bool operator==(const PrivateWorkspaceIndexError&) const = default;

private:
    // Private so that a kind can never be paired with fields its factory leaves empty.
    PrivateWorkspaceIndexError(Kind kind, std::string path, std::string message)
        : kind_(kind), path_(std::move(path)), message_(std::move(message)) {}
    Kind kind_;
    std::string path_;
    std::string message_;
};

}  // namespace qevkit
